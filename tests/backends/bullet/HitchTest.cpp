#include <cmath>

#include "backends/bullet/WorldFixture.h"

namespace nh::bullettest {
namespace {

// A lap of normal driving: away, a slalom, a tight turn, a full stop.
template <class Each>
void drive(World& w, Each each) {
  w.vertical = 1;
  for (int i = 0; i < 500; ++i) w.step(), each();
  for (int i = 0; i < 1000; ++i) {
    w.horizontal = std::sin(static_cast<float>(i) * 0.01f) > 0 ? 0.8f : -0.8f;
    w.holdSpeed(40), each();
  }
  w.horizontal = 1;
  for (int i = 0; i < 500; ++i) w.holdSpeed(15), each();
  w.horizontal = 0;
  w.vertical = -1;
  for (int i = 0; i < 300; ++i) w.step(), each();
}

TEST(Hitch, GapStaysUnder5CentimetresWithATrailerUpToTwiceTheTrucksMass) {
  for (float ratio : {0.5f, 1.0f, 2.0f}) {
    SCOPED_TRACE(ratio);
    World w;
    w.ground();
    SceneObject* truck = w.truck(0);
    SceneObject* trailer = w.trailer(truck, 0, TruckModel::at(0).mass * ratio);
    float worst = 0;
    float lowestUp = 1;
    drive(w, [&] {
      worst = std::max(worst, *w.physics->hitchGap(*w.joint));
      lowestUp = std::min(lowestUp, trailer->up().y);
    });
    EXPECT_LT(worst, 0.05f);
    EXPECT_GT(lowestUp, 0.9f);
    // The trailer followed: it is still behind the truck, not left at its spawn.
    EXPECT_LT(Vec3::distance(truck->position(), trailer->position()), World::kTrailerBehind + 1);
  }
}

TEST(Hitch, TrailerYawsFreelyButNeverPastItsLimit) {
  World w;
  w.ground();
  SceneObject* truck = w.truck(0);
  SceneObject* trailer = w.trailer(truck, 0, 5000);
  w.horizontal = 1;
  float widest = 0;
  for (int i = 0; i < 1500; ++i) {
    w.holdSpeed(8);
    widest = std::max(widest, Quat::angle(truck->rotation(), trailer->rotation()));
  }
  EXPECT_GT(widest, 20);  // it swings behind a turning truck
  EXPECT_LT(widest, 95);  // 90 degrees and a little solver give
  EXPECT_LT(*w.physics->hitchGap(*w.joint), 0.05f);
}

TEST(Hitch, PlacingTheTruckBringsItsTrailerAlongKeepingTheHitch) {
  World w;
  w.ground();
  SceneObject* truck = w.truck(0);
  SceneObject* trailer = w.trailer(truck, 0, 5000);
  w.vertical = 1;
  w.run(3);
  w.vertical = 0;
  const float speed = w.speedKmh();
  truck->setPosition({100, TruckModel::kRideHeight, 50});
  truck->setRotation(Quat::fromEuler(0, 90, 0));
  w.step();
  EXPECT_LT(*w.physics->hitchGap(*w.joint), 0.01f);
  EXPECT_LT(Quat::angle(trailer->rotation(), truck->rotation()), 1);  // degrees
  EXPECT_NEAR(w.speedKmh(), speed, 1);  // a placement keeps the velocity, as any game write
  w.run(2);
  EXPECT_LT(*w.physics->hitchGap(*w.joint), 0.05f);
}

TEST(Hitch, AJointWithNoConnectedBodyHoldsNothing) {
  World w;
  w.ground();
  SceneObject* truck = w.truck(0);
  SceneObject* trailer = w.trailer(truck, 0, 5000);
  w.joint->connectedBody = nullptr;  // uncoupled by the game: seen at the next step
  w.step();
  EXPECT_FALSE(w.physics->hitchGap(*w.joint).has_value());
  const Vec3 left = trailer->position();
  w.vertical = 1;
  w.run(4);
  EXPECT_GT(Vec3::distance(left, truck->position()), 10);
  EXPECT_LT(Vec3::distance(left, trailer->position()), 0.05f);  // it stayed where it stood
  EXPECT_EQ(w.physics->constraintCount(), 0u);
}

}  // namespace
}  // namespace nh::bullettest

namespace nh::bullettest {
namespace {

TEST(Hitch, ATrailerCoupledFarFromItsTruckWaitsUntilPlacedAtTheHitch) {
  World w;
  w.ground();
  SceneObject* truck = w.truck(0);
  SceneObject* trailer = w.trailer(truck, 0, 5000);
  const Vec3 hitched = trailer->position();
  trailer->setPosition({30, TruckModel::kRideHeight, -40});  // its own spawn, far away
  w.run(1);
  EXPECT_EQ(w.physics->constraintCount(), 0u);
  EXPECT_NEAR(trailer->position().x, 30, 0.01f);  // not dragged
  trailer->setPosition(hitched);                  // the game places it behind the truck
  w.step();
  EXPECT_EQ(w.physics->constraintCount(), 1u);
  w.vertical = 1;
  w.run(5);
  EXPECT_LT(*w.physics->hitchGap(*w.joint), 0.05f);
  EXPECT_GT(trailer->position().z, hitched.z + 5);  // towed
}

}  // namespace
}  // namespace nh::bullettest
