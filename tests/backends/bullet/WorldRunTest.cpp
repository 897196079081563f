/*
 * Plays longer stretches of the Bullet world and checks what many steps add up to: repeatability,
 * a stopped clock, lane-following cars and a walking figure. Each test builds a fresh World, sets
 * axes or component fields, steps it, then reads poses back from the scene objects. The traffic
 * tests share a fixture that repeats the car's move command before every step.
 */
#include <cmath>
#include <vector>

#include "backends/bullet/WorldFixture.h"
#include "platform/kits/CarMover.h"
#include "platform/kits/WaypointFollower.h"

namespace nh::bullettest {
namespace {

// A drive with everything in it: throttle, a slalom, a trailer, a volume, a brake. Returns the
// truck's and the trailer's poses after every step.
std::vector<float> recordDrive() {
  World w;
  w.ground();
  SceneObject* truck = w.truck(2);
  SceneObject* trailer = w.trailer(truck, 2, 6000);
  SceneObject* v = w.root("Gate", {0, 1.5f, 40});
  auto* box = w.add<BoxCollider>(v);
  box->isTrigger = true;
  box->size = {30, 3, 2};
  std::vector<float> poses;
  for (int i = 0; i < 900; ++i) {
    // 600 steps are 12 s of full throttle, the other 300 are 6 s at -1. In the sine below, i *
    // 0.02 is the elapsed time in seconds, so one slalom swing takes about 314 steps.
    w.vertical = i < 600 ? 1.0f : -1.0f;
    w.horizontal = std::sin(static_cast<float>(i) * 0.02f);
    w.step();
    for (SceneObject* o : {truck, trailer}) {
      const Vec3 p = o->position();
      const Quat q = o->rotation();
      // Seven floats per object and the overlap count make 15 values a step, 13500 in all; a new
      // value here shifts the index that a failure prints.
      poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    poses.push_back(static_cast<float>(w.physics->overlaps().size()));
  }
  return poses;
}

TEST(WorldRun, TheSameDriveGivesTheSamePosesEveryRun) {
  const std::vector<float> first = recordDrive();
  const std::vector<float> second = recordDrive();
  ASSERT_EQ(first.size(), second.size());
  // Compared exactly, with no tolerance, and stopped at the first difference. Value 1507 is 100 *
  // 15 + 7: the trailer's x after step 100, counting from 0.
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "value " << i;
}

TEST(WorldRun, AtTimeScaleZeroNothingMoves) {
  World w;
  w.ground();
  SceneObject* truck = w.truck(0);
  w.vertical = 1;
  w.run(3);
  w.engine->time().timeScale = 0;
  const Vec3 at = truck->position();
  w.run(2);
  EXPECT_EQ(truck->position(), at);
  w.engine->time().timeScale = 1;
  w.run(0.5);
  EXPECT_GT(Vec3::distance(truck->position(), at), 1);  // carries on where it stood
}

// A traffic car on a lane of three waypoints along +z, then across to +x.
class Traffic : public ::testing::Test {
 protected:
  Traffic() {
    w.ground();
    // Half the box's 1.5 m height, so its underside sits on the ground at y 0.
    car = w.root("Car", {0, 0.75f, 0});
    w.add<Rigidbody>(car)->mass = 1300;
    w.add<BoxCollider>(car)->size = {1.8f, 1.5f, 4.4f};
    mover = w.add<CarMover>(car);
    for (Vec3 p : {Vec3{0, 0, 40}, Vec3{0, 0, 80}, Vec3{40, 0, 120}}) {
      SceneObject* wp = w.root("Waypoint", p);
      mover->lane.push_back(wp);
    }
    mover->loop = false;
  }
  void drive(double seconds) {
    // Rounded because the quotient may land just under a whole number, and truncating would lose a
    // step.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / World::kStep)); ++i) {
      mover->move(1, 1, 0, 0);
      w.step();
    }
  }
  World w;
  SceneObject* car = nullptr;
  CarMover* mover = nullptr;
};

TEST_F(Traffic, ACarFollowsItsLaneAndIsAKinematicBody) {
  drive(9);
  EXPECT_EQ(mover->currentWaypoint(), 2);
  // The first two waypoints lie at x 0, so x grows only on the leg to the third, index 2.
  EXPECT_GT(car->position().x, 5);               // turned toward the last waypoint
  EXPECT_NEAR(car->position().y, 0.75f, 1e-4f);  // no gravity on a kinematic body
}

TEST_F(Traffic, ACarStopsForATruckOnItsLaneAndGoesOnWhenItIsGone) {
  SceneObject* truck = w.truck(0, {0, TruckModel::kRideHeight, 30});
  drive(10);
  // With 2.2 m of car ahead of its centre, the nose stays short of z 28.2.
  EXPECT_LT(car->position().z, 30 - 4);
  EXPECT_EQ(mover->speed, 0);
  truck->setActive(false);
  drive(3);
  EXPECT_GT(car->position().z, 30);
}

TEST_F(Traffic, AFrozenCarStandsAndGoesOnWhenReleased) {
  drive(2);
  car->get<Rigidbody>()->isKinematic = true;  // the game's freeze
  const Vec3 at = car->position();
  drive(3);
  EXPECT_EQ(car->position(), at);
  car->get<Rigidbody>()->isKinematic = false;
  drive(2);
  EXPECT_GT(car->position().z, at.z + 1);
}

TEST_F(Traffic, ATruckDrivingIntoAMovingCarIsStoppedAndTheCarKeepsItsLane) {
  // The car creeps across the truck's path along +x; the truck drives into its side.
  mover->lane.clear();
  // At most 4 m in the 8 s below, so the car is still across the truck's path at the end.
  mover->maxSpeed = 0.5f;
  car->setRotation(Quat::fromEuler(0, 90, 0));
  car->setPosition({-2, 0.75f, 20});
  SceneObject* truck = w.truck(0);
  w.vertical = 1;
  const float carZ = car->position().z;
  float carX = car->position().x;
  for (int i = 0; i < 400; ++i) {
    mover->move(1, 0, 0, 0);
    w.step();
    EXPECT_NEAR(car->position().z, carZ, 1e-4f);  // never pushed off its line
    EXPECT_GE(car->position().x, carX);           // nor back
    carX = car->position().x;
  }
  const TruckModel& m = TruckModel::at(0);
  // Turned by 90 degrees, the car shows its 1.8 m width along z, its near side at 19.1; the cab's
  // front may sink in by under 0.05 m.
  EXPECT_LT(truck->position().z + m.cabCenter.z + m.cabSize.z / 2, carZ - 0.85f);
  EXPECT_LT(w.speedKmh(), 2);
}

TEST(Walkers, AWalkerOnAKinematicCapsuleWalksItsPathFacingWhereItGoes) {
  World w;
  w.ground();
  SceneObject* walker = w.root("Walker", {-8, 0, 20});
  w.add<Rigidbody>(walker)->isKinematic = true;
  SceneObject* body = w.engine->createObject("Body", walker);
  w.add<CapsuleCollider>(body)->center = {0, 0.9f, 0};
  auto* follower = w.add<WaypointFollower>(walker);
  follower->speed = 1.2f;
  for (Vec3 p : {Vec3{-8, 0, 20}, Vec3{8, 0, 20}}) follower->waypoints.push_back(w.root("Wp", p));
  w.run(5);
  // 5 s at 1.2 m/s is 6 m of the 16 m path, leaving 1 m of slack for starting on the first
  // waypoint.
  EXPECT_GT(walker->position().x, -8 + 5);
  EXPECT_NEAR(walker->forward().x, 1, 1e-3f);  // facing +x, where it goes
  EXPECT_NEAR(walker->position().y, 0, 1e-4f);
  follower->setEnabled(false);  // halted
  const Vec3 at = walker->position();
  w.run(2);
  EXPECT_EQ(walker->position(), at);
}

}  // namespace
}  // namespace nh::bullettest
