#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "WorldProbes.h"
#include "backends/bullet/BulletPhysics.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection_Parking.h"
#include "parking/GameManagerParking.h"
#include "platform/components/Collider.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/Rigidbody.h"
#include "platform/kits/VehicleController.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

using world_test::heading;

constexpr int kFps = 50;

// A driver who has only the axes, as a player has: it steers toward each point of the route in
// turn, creeps near the end and when told to, and never touches the truck otherwise.
struct AxisDriver {
  std::vector<Vec3> route;
  std::size_t next = 1;  // point 0 is the spawn
  float cruiseKmh = 12;
  float slowKmh = 6;
  float slowWithin = 18;  // metres before the last point

  void drive(Input& in, const SceneObject& truck, float speedKmh, bool hold) {
    Vec3 to{};
    while (next < route.size()) {
      to = route[next] - truck.position();
      to.y = 0;
      if (to.length() > 6 || next + 1 == route.size()) break;
      ++next;
    }
    Vec3 last = route.back() - truck.position();
    last.y = 0;
    const float off = std::remainder(heading(to) - heading(truck.forward()), 360.0f);
    in.setAxis("Horizontal", std::clamp(off / 20, -1.0f, 1.0f));
    const float want = hold ? 0 : (last.length() < slowWithin ? slowKmh : cruiseKmh);
    in.setAxis("Vertical", std::clamp((want - speedKmh) / 4, -1.0f, 1.0f));
  }
};

class ParkingDrive : public GameFixture {
 protected:
  BulletPhysics& world() { return dynamic_cast<BulletPhysics&>(engine->physics()); }
  static Rigidbody& body(SceneObject& o) { return *o.get<Rigidbody>(); }

  void start(int level) {
    LevelSelection_Parking::LevelNo = level;
    Garage::_index = 0;
    load("scenenightParking");
    engine->setFrameRate(kFps);
  }
  // Runs frames until the loading panel gives way to the controls, as a player waits.
  ::testing::AssertionResult waitForControls(GameManagerParking& game) {
    for (int frames = 0; frames < kFps * 20; ++frames) {
      if (game.parking_UI->activeInHierarchy()) return ::testing::AssertionSuccess();
      engine->runFrames(1);
    }
    return ::testing::AssertionFailure() << "the controls never came";
  }
  std::string levelPath() const {
    return "/Levels/Level" + std::to_string(LevelSelection_Parking::LevelNo + 1);
  }
};

// Parking level index -> the route's corners (filled in by the scene's route).
std::vector<Vec3> routeOf(int level) {
  static const std::vector<std::vector<Vec3>> routes = {
      {{0, 0, -45}, {0, 0, 37}},
      {{-45, 0, -30}, {5, 0, -30}, {12, 0, -28}, {17, 0, -23}, {20, 0, -15}, {20, 0, 31}},
      {{0, 0, -40}, {0, 0, 15}, {0, 8, 17}, {0, 8, 52}},
      {{35, 0, -45},
       {35, 0, -15},
       {33, 0, -7.5f},
       {27.5f, 0, -2},
       {20, 0, 0},
       {-10, 0, 0},
       {-17.5f, 0, 2},
       {-23, 0, 7.5f},
       {-25, 0, 15},
       {-25, 0, 45}},
      {{-50, 0, -45}, {20, 0, -45}, {27.5f, 0, -43}, {33, 0, -37.5f}, {35, 0, -30}, {35, 0, 39}},
  };
  return routes[level];
}

class ParkingDriveLevels : public ParkingDrive, public ::testing::WithParamInterface<int> {};

// From the scene's start, truck 0 with its trailer, driven by its axes along the level's route,
// waits out the loading panel, rides the lift where there is one, stops in the bay and sees the
// level complete, paid and unlocked; neither truck nor trailer touches a fail volume.
TEST_P(ParkingDriveLevels, TruckAndTrailerDrivenByTheAxesCompleteTheLevel) {
  const int level = GetParam();
  start(level);
  GameManagerParking& game = *behaviour<GameManagerParking>();
  SceneObject& truck = *game.Player[0];
  SceneObject& trailer = at(levelPath() + "/Trailer");
  auto& kit = *truck.get<VehicleController>();
  Rigidbody& body = *truck.get<Rigidbody>();
  const int cash = prefs().getInt(keys::TotalCash);
  Input& in = engine->input();

  ASSERT_TRUE(waitForControls(game));
  auto gap = world().hitchGap(*trailer.get<ConfigurableJoint>());
  ASSERT_TRUE(gap.has_value());
  EXPECT_LT(*gap, 0.1f) << "the trailer is not on the hitch";

  AxisDriver driver;
  driver.route = routeOf(level);
  std::vector<std::string> touched;
  bool finished = false;
  int frames = 0;
  for (; frames < kFps * 150 && !finished; ++frames) {
    const bool held = body.drag > 1;  // the lift holds it
    driver.drive(in, truck, kit.speedKmh(), held);
    engine->runFrames(1);
    for (auto& f : world_test::failsTouching(engine->physics(), truck, trailer))
      touched.push_back(f);
    finished = body.drag == 12;
    ASSERT_FALSE(game.Panels[GameManagerParking::kFailurePicture]->activeInHierarchy())
        << "failed at " << truck.position();
  }
  ASSERT_TRUE(finished) << "never reached the bay; stands at " << truck.position() << " after "
                        << frames / kFps << " s";
  EXPECT_TRUE(touched.empty()) << touched.front();
  in.setAxis("Vertical", 0);
  in.setAxis("Horizontal", 0);
  engine->advance(15);
  EXPECT_TRUE(game.Panels[GameManagerParking::kCompletePanel]->activeInHierarchy());
  EXPECT_EQ(prefs().getInt(keys::TotalCash), cash + 500);
  // The rig stands in the bay: the trailer's axles too are between its lines.
  const Vec3 bay = at(levelPath() + "/BayMarker").position();
  EXPECT_LT(std::fabs(trailer.position().x - bay.x), 1.5f) << trailer.position();
  EXPECT_LT(std::fabs(trailer.position().z - bay.z), 10.0f) << trailer.position();
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ParkingDriveLevels, ::testing::Range(0, 5));

// Level 3: driven onto the platform, the rig is held by the lift volume while the platform rises
// 8 m; truck and trailer rise with it on all their wheels without sliding, and stand level with
// the deck when the hold ends.
TEST_F(ParkingDrive, TheLiftCarriesTruckAndTrailerUpToTheDeck) {
  start(2);
  GameManagerParking& game = *behaviour<GameManagerParking>();
  SceneObject& truck = *game.Player[0];
  SceneObject& trailer = at(levelPath() + "/Trailer");
  SceneObject& platform = at(levelPath() + "/Lift/LiftPlatform");
  Rigidbody& body = *truck.get<Rigidbody>();
  ASSERT_TRUE(waitForControls(game));
  AxisDriver driver;
  driver.route = routeOf(2);
  for (int frames = 0; frames < kFps * 60 && body.drag < 1; ++frames) {
    driver.drive(engine->input(), truck, truck.get<VehicleController>()->speedKmh(), false);
    engine->runFrames(1);
  }
  ASSERT_EQ(body.drag, 20) << "never reached the lift; stands at " << truck.position();
  engine->input().setAxis("Vertical", 0);
  engine->input().setAxis("Horizontal", 0);
  const Vec3 truckAt = truck.position(), trailerAt = trailer.position();
  const float bottom = platform.position().y;
  // Metres each of the rig's bodies moves up or down against the deck during the rise: its
  // springs give a few centimetres to the lift's push; more is a body sinking onto its frame or
  // leaving the deck.
  float truckSway = 0, trailerSway = 0;
  for (int frames = 0; frames < kFps * 49 / 10; ++frames) {  // the hold lasts 5 s
    engine->runFrames(1);
    const float deck = platform.position().y - bottom;
    truckSway = std::max(truckSway, std::fabs(truck.position().y - truckAt.y - deck));
    trailerSway = std::max(trailerSway, std::fabs(trailer.position().y - trailerAt.y - deck));
  }
  EXPECT_LT(truckSway, 0.12f);
  EXPECT_LT(trailerSway, 0.12f);
  EXPECT_EQ(body.drag, 20);
  EXPECT_NEAR(platform.position().y - bottom, 8, 0.01);
  const Vec3 truckFrom = truckAt, trailerFrom = trailerAt;
  for (const SceneObject* o : {&truck, &trailer}) {
    SCOPED_TRACE(o->path());
    const Vec3 from = o == &truck ? truckFrom : trailerFrom;
    EXPECT_GT(o->position().y - from.y, 7.5f);
    EXPECT_LT(std::hypot(o->position().x - from.x, o->position().z - from.z), 0.5f);
    EXPECT_EQ(world().groundedWheels(*o), 4);
  }
  engine->advance(1.1);  // released, with the axes at rest it stands level with the deck
  EXPECT_LT(body.drag, 1);
  for (const SceneObject* o : {&truck, &trailer}) {
    SCOPED_TRACE(o->path());
    EXPECT_NEAR(o->position().y - (o == &truck ? truckFrom : trailerFrom).y, 8, 0.1);
  }
  EXPECT_FALSE(game.Panels[GameManagerParking::kFailurePicture]->activeInHierarchy());
}

}  // namespace
}  // namespace nh
