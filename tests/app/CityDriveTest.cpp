#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GameFixture.h"
#include "backends/bullet/BulletPhysics.h"
#include "frontend/LevelSelection.h"
#include "missions/GameManager.h"
#include "platform/components/Rigidbody.h"
#include "platform/kits/VehicleController.h"
#include "state/Drag.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

constexpr float kDegrees = 180 / 3.14159265f;

// A driver who has only the axes: it steers toward each point of its route in turn and holds a
// steady speed, as a player would, and never touches the truck otherwise.
struct AxisDriver {
  std::vector<Vec3> route;
  std::size_t next = 0;
  float cruiseKmh = 25;

  void drive(Engine& engine, const SceneObject& truck, float speedKmh) {
    Input& in = engine.input();
    if (next >= route.size()) {
      in.setAxis("Vertical", speedKmh > 1 ? -1.0f : 0.0f);
      in.setAxis("Horizontal", 0);
      return;
    }
    Vec3 to = route[next] - truck.position();
    to.y = 0;
    if (to.length() < 6) ++next;
    const Vec3 f = truck.forward();
    const float off =
        std::remainder(std::atan2(to.x, to.z) * kDegrees - std::atan2(f.x, f.z) * kDegrees, 360.0f);
    in.setAxis("Horizontal", std::clamp(off / 20, -1.0f, 1.0f));
    in.setAxis("Vertical", std::clamp((cruiseKmh - speedKmh) / 5, -1.0f, 1.0f));
  }
};

class CityDrive : public GameFixture {};

// City level 1: after its intro hands over, a truck driven by nothing but its axes leaves its
// spawn, swings right past the crossing walker and back left, and drives into the finish volume,
// which brakes it to a stop; 12 s later the level is complete, paid and saved.
TEST_F(CityDrive, ATruckDrivenByItsAxesCompletesCityLevel1) {
  prefs().setInt(keys::Modes, 1);
  LevelSelection::LevelNo = 0;
  load("scene_night");
  GameManager& game = *behaviour<GameManager>();
  SceneObject& truck = *game.Player[0];
  auto& kit = *truck.get<VehicleController>();
  engine->setFrameRate(60);
  int frames = 0;
  while (!(game.ui && game.ui->activeInHierarchy()) && frames < 60 * 60) {
    engine->runFrames(1);
    ++frames;
  }
  ASSERT_TRUE(game.ui->activeInHierarchy()) << "no hand-over within a minute";
  const Vec3 spawn = truck.position();
  const int cash = prefs().getInt(keys::TotalCash);

  AxisDriver driver;
  driver.route = {{0, 0, 30}, {14, 0, 75}, {14, 0, 125}, {0, 0, 165}, {0, 0, 330}};
  float turnedRight = 0, turnedLeft = 0;
  float headingBefore = std::atan2(truck.forward().x, truck.forward().z) * kDegrees;
  bool braked = false;
  for (int i = 0; i < 60 * 90 && !braked; ++i) {
    driver.drive(*engine, truck, kit.speedKmh());
    engine->runFrames(1);
    const float heading = std::atan2(truck.forward().x, truck.forward().z) * kDegrees;
    const float turn = std::remainder(heading - headingBefore, 360.0f);
    headingBefore = heading;
    turnedRight = std::max(turnedRight, turnedRight + turn);
    if (turn < 0) turnedLeft -= turn;
    braked = truck.get<Rigidbody>()->drag == drag::kBraking;
  }
  ASSERT_TRUE(braked) << "never reached the finish; stands at " << truck.position();
  EXPECT_GT(Vec3::distance(spawn, truck.position()), 250);
  EXPECT_GT(turnedRight, 20);  // degrees, each way
  EXPECT_GT(turnedLeft, 20);
  // The finish brakes it to a stop on its own.
  engine->input().setAxis("Vertical", 0);
  engine->input().setAxis("Horizontal", 0);
  engine->advance(3);
  EXPECT_LT(kit.speedKmh(), 2);
  engine->advance(12);
  EXPECT_EQ(prefs().getInt(keys::numbered(keys::UnlockLevelPrefix, 0)), keys::kFlagSet);
  EXPECT_EQ(prefs().getInt(keys::TotalCash), cash + 500);
  EXPECT_TRUE(game.Panels_[GameManager::kCompletePanel]->activeInHierarchy());
}

}  // namespace
}  // namespace nh
