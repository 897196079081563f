#include <cmath>
#include <string>

#include "backends/bullet/WorldFixture.h"

namespace nh::bullettest {
namespace {

// Every truck of the table, alone and with a 5 t trailer, on flat ground.
struct Rig {
  int model;
  bool trailer;
};
std::string rigName(const ::testing::TestParamInfo<Rig>& info) {
  return "Truck" + std::to_string(info.param.model) + (info.param.trailer ? "WithTrailer" : "");
}
std::vector<Rig> allRigs() {
  std::vector<Rig> rigs;
  for (int m = 0; m < static_cast<int>(TruckModel::all().size()); ++m) {
    rigs.push_back({m, false});
    rigs.push_back({m, true});
  }
  return rigs;
}

class DrivingTargets : public ::testing::TestWithParam<Rig> {
 protected:
  void SetUp() override {
    w.ground();
    truck = w.truck(GetParam().model);
    if (GetParam().trailer) trailer = w.trailer(truck, GetParam().model, 5000);
    w.run(1);  // settle on the springs
  }
  // Heading in degrees: 0 along +Z, growing as the truck turns right (toward +X).
  float heading() const {
    const Vec3 f = truck->forward();
    return std::atan2(f.x, f.z) * 180 / 3.14159265f;
  }
  void accelerateTo(float kmh) {
    w.vertical = 1;
    while (w.forwardKmh() < kmh && w.time < 120) w.step();
  }

  World w;
  SceneObject* truck = nullptr;
  SceneObject* trailer = nullptr;
};

TEST_P(DrivingTargets, FullThrottleReaches30Within4To12SecondsAndTopsOutBetween60And110) {
  const double start = w.time;
  accelerateTo(30);
  const double to30 = w.time - start;
  EXPECT_GE(to30, 4);
  EXPECT_LE(to30, 12);
  w.run(70);
  EXPECT_GE(w.speedKmh(), 60);
  EXPECT_LE(w.speedKmh(), 110);
  // Top speed: no longer gaining.
  const float before = w.speedKmh();
  w.run(5);
  EXPECT_NEAR(w.speedKmh(), before, 1.0f);
}

TEST_P(DrivingTargets, FullBrakeFrom40StopsWithin30Metres) {
  accelerateTo(40);
  const Vec3 from = truck->position();
  w.vertical = -1;
  double braking = 0;
  while (w.forwardKmh() > 0.5f && braking < 20) {
    w.step();
    braking += World::kStep;
  }
  w.vertical = 0;  // off the pedal before it turns into reverse
  w.run(1);
  EXPECT_LT(w.speedKmh(), 0.5f);
  EXPECT_LE(Vec3::distance(from, truck->position()), 30);
  EXPECT_GT(Vec3::distance(from, truck->position()), 3);  // a brake, not a wall
}

TEST_P(DrivingTargets, FullRightLockAt15TurnsRightOnARadiusOf8To18Metres) {
  w.horizontal = 1;
  for (int i = 0; i < 400; ++i) w.holdSpeed(15);  // 8 s into a steady circle
  const float h0 = heading();
  std::vector<Vec3> points;
  for (int i = 0; i < 3; ++i) {
    points.push_back(truck->position());
    for (int k = 0; k < 75; ++k) w.holdSpeed(15);
  }
  EXPECT_NEAR(w.forwardKmh(), 15, 1.5f);
  // Turning right: the heading grows (modulo a full turn).
  const float turned = std::fmod(heading() - h0 + 360, 360.0f);
  EXPECT_GT(turned, 10);
  EXPECT_LT(turned, 350);
  // Radius of the circle through three points of the path.
  const float a = Vec3::distance(points[0], points[1]);
  const float b = Vec3::distance(points[1], points[2]);
  const float c = Vec3::distance(points[0], points[2]);
  const float area2 = Vec3::cross(points[1] - points[0], points[2] - points[0]).length();
  ASSERT_GT(area2, 0.01f);
  const float radius = a * b * c / (2 * area2);
  EXPECT_GE(radius, 8);
  EXPECT_LE(radius, 18);
}

TEST_P(DrivingTargets, NeverTipsOverAtFullLockUpTo45) {
  for (float kmh : {15.0f, 30.0f, 45.0f}) {
    SCOPED_TRACE(kmh);
    w.horizontal = 0;
    accelerateTo(kmh);
    w.horizontal = (kmh == 30.0f) ? -1 : 1;  // both ways
    float lowestUp = 1;
    for (int i = 0; i < 300; ++i) {
      w.holdSpeed(kmh);
      lowestUp = std::min(lowestUp, truck->up().y);
      if (trailer) lowestUp = std::min(lowestUp, trailer->up().y);
    }
    EXPECT_GT(lowestUp, 0.9f);
    EXPECT_GE(w.physics->groundedWheels(*truck), 3);
  }
}

TEST_P(DrivingTargets, AtRestWithNoInputDoesNotCreep) {
  const Vec3 start = truck->position();
  w.run(3);
  EXPECT_LT(w.speedKmh(), 0.1f);
  EXPECT_LT(Vec3::distance(start, truck->position()), 0.01f);
  EXPECT_EQ(w.physics->groundedWheels(*truck), 4);
}

TEST_P(DrivingTargets, BrakePedalAtAStandstillReverses) {
  w.vertical = -1;
  w.run(6);
  EXPECT_LT(w.forwardKmh(), -5);
  EXPECT_GT(w.forwardKmh(), -TruckModel::kReverseTopSpeedKmh - 1);
}

INSTANTIATE_TEST_SUITE_P(EveryTruck, DrivingTargets, ::testing::ValuesIn(allRigs()), rigName);

}  // namespace
}  // namespace nh::bullettest
