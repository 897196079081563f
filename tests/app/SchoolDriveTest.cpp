#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/DrivingControls.h"
#include "backends/bullet/BulletPhysics.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelectionM3.h"
#include "missions/GameManager.h"
#include "missions/IndicatorZone.h"
#include "platform/components/Button.h"
#include "platform/components/Collider.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/Route.h"
#include "platform/kits/VehicleController.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

constexpr float kDegrees = 180 / 3.14159265f;
constexpr int kFps = 50;

float heading(Vec3 v) {
  return std::atan2(v.x, v.z) * kDegrees;
}

float flatDistance(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// A driver who has only what a player has: the axes, and the indicator keys. It steers toward
// each point of the route in turn at a steady speed, slower in the turns.
struct AxisDriver {
  std::vector<Vec3> route;
  std::size_t next = 1;  // point 0 is the spawn
  float cruiseKmh = 18;
  float turnKmh = 10;

  bool done() const { return next >= route.size(); }

  // `want` caps the speed (km/h); 0 brakes to a stand.
  void drive(Input& in, const SceneObject& truck, float speedKmh, float want) {
    Vec3 to{};
    while (next < route.size()) {
      to = route[next] - truck.position();
      to.y = 0;
      if (to.length() > 6) break;
      ++next;
    }
    if (done()) want = 0;
    const float off = std::remainder(heading(to) - heading(truck.forward()), 360.0f);
    // Slow down for a turn that is coming: the bend at the next point.
    float bend = std::fabs(off);
    if (next + 1 < route.size()) {
      Vec3 a = route[next] - route[next - 1], b = route[next + 1] - route[next];
      a.y = b.y = 0;
      bend = std::max(bend, std::fabs(std::remainder(heading(b) - heading(a), 360.0f)));
    }
    want = std::min(want, bend > 20 ? turnKmh : cruiseKmh);
    in.setAxis("Horizontal", want > 0 ? std::clamp(off / 20, -1.0f, 1.0f) : 0.0f);
    in.setAxis("Vertical", std::clamp((want - speedKmh) / 4, -1.0f, 1.0f));
  }
};

// One lesson's rule volume as the truck meets it.
struct Met {
  const SceneObject* volume;
  float atSeconds;
};

class SchoolDrive : public GameFixture, public ::testing::WithParamInterface<int> {
 protected:
  BulletPhysics& world() { return dynamic_cast<BulletPhysics&>(engine->physics()); }

  // Runs frames until `ready` holds, at most `seconds` of game time.
  template <class Ready>
  bool runUntil(Ready ready, double seconds) {
    for (int f = 0; f < seconds * kFps; ++f) {
      if (ready()) return true;
      engine->runFrames(1);
    }
    return ready();
  }

  // The trigger volumes that a collider of the truck (not its trailer: the rules look for the
  // truck's "Player" collider) overlaps now.
  std::vector<const SceneObject*> volumesTouching(const SceneObject& truck) {
    std::vector<const SceneObject*> hit;
    for (const ColliderPair& p : engine->physics().overlaps()) {
      const SceneObject* volume = p.volume->object();
      const SceneObject* other = p.other->object();
      for (int side = 0; side < 2; ++side, std::swap(volume, other)) {
        for (const SceneObject* o = other; o; o = o->parent()) {
          if (o == &truck) hit.push_back(volume);
        }
      }
    }
    return hit;
  }
};

bool isUnder(const SceneObject* o, const SceneObject& root) {
  for (; o; o = o->parent()) {
    if (o == &root) return true;
  }
  return false;
}

// The lesson's indicator zones, with the indicator each expects.
std::vector<IndicatorZone*> indicatorZones(SceneObject& root) {
  std::vector<IndicatorZone*> out;
  Scene::forEachIn(root, [&out](SceneObject& o) {
    for (const auto& c : o.components()) {
      if (auto* z = dynamic_cast<IndicatorZone*>(c.get())) out.push_back(z);
    }
  });
  return out;
}

// From the scene's start, as a player: wait out the instructions (and lesson 3's cutscene),
// press the engine start, then drive truck 0 with its trailer along the lesson's route with the
// axes alone, switching the indicator on before each indicator zone, stopping at each stop line
// and waiting at the signal, under the speed limit, to the lesson complete panel. No failure,
// no penalty, the trailer still on the hitch.
TEST_P(SchoolDrive, TruckAndTrailerDrivenAsAPlayerDrivesCompleteTheLesson) {
  const int lesson = GetParam();
  prefs().setInt(keys::Modes, keys::kModeSchool);
  LevelSelectionM3::LevelNo = lesson;
  Garage::_index = 0;
  load("scene_night");
  engine->setFrameRate(kFps);
  GameManager& game = *behaviour<GameManager>();
  SceneObject& truck = *game.Player[0];
  SceneObject& trailer = *game.Trailer[0];
  SceneObject& root = *game.levelM3[lesson];
  auto& kit = *truck.get<VehicleController>();
  Rigidbody& body = *truck.get<Rigidbody>();
  Input& in = engine->input();
  DrivingControls controls(*engine);
  const int cash = prefs().getInt(keys::TotalCash);

  // The engine start shows once the instructions close (after the cutscene in lesson 3).
  ASSERT_TRUE(runUntil([&] { return game.m3_SB->activeInHierarchy(); }, 40))
      << "the engine start never showed";
  ASSERT_TRUE(game.m3_SB->get<Button>()->pointerClick());
  engine->flush();
  ASSERT_TRUE(runUntil([&] { return controls.active(); }, 10)) << "the controls never came";
  events("vibrate");  // the engine start's own
  auto gap = world().hitchGap(*trailer.get<ConfigurableJoint>());
  ASSERT_TRUE(gap.has_value()) << "the trailer is not coupled";

  const Route* route = root.get<Route>();
  ASSERT_NE(route, nullptr);
  AxisDriver driver;
  driver.route = route->points;
  const std::vector<IndicatorZone*> zones = indicatorZones(root);
  ASSERT_FALSE(zones.empty());
  const bool penaltyBefore = game.deeduction->activeSelf();

  std::vector<Met> met;
  std::vector<const SceneObject*> stoppedAt;
  double stoppedFor = 0;  // seconds standing at the stop line being met
  int rewards = 0;
  bool rewardShows = game.addition->activeSelf();
  bool finished = false;
  int frame = 0;
  for (; frame < kFps * 180 && !finished; ++frame) {
    const double now = static_cast<double>(frame) / kFps;
    const float speed = kit.speedKmh();
    std::vector<const SceneObject*> touching = volumesTouching(truck);
    for (const SceneObject* v : touching) {
      if (!isUnder(v, root)) continue;
      if (std::none_of(met.begin(), met.end(), [v](const Met& m) { return m.volume == v; })) {
        met.push_back({v, static_cast<float>(now)});
      }
    }
    // Stop lines: stand still on the line for 2 s, once each.
    float want = driver.cruiseKmh;
    for (const SceneObject* v : touching) {
      if (!v->compareTag("Stop") || !isUnder(v, root)) continue;
      if (std::find(stoppedAt.begin(), stoppedAt.end(), v) != stoppedAt.end()) continue;
      want = 0;
      stoppedFor = speed < 0.5f ? stoppedFor + 1.0 / kFps : 0;
      if (stoppedFor >= 2) {
        stoppedAt.push_back(v);
        stoppedFor = 0;
      }
    }
    // The indicator for the next zone not yet passed, set on well before it, as the window's
    // keys set it.
    for (IndicatorZone* z : zones) {
      auto* box = z->object()->get<BoxCollider>();
      if (!box->enabled()) continue;  // passed: the zone switches itself off
      if (flatDistance(z->object()->position(), truck.position()) < 30 &&
          kit.indicator() != z->expected() && controls.active()) {
        controls.apply(z->expected() == Indicator::Left ? InputAction::IndicatorLeft
                                                        : InputAction::IndicatorRight,
                       true);
      }
      break;
    }
    // The player can drive only while the controls show; the game holds the truck with its drag
    // through the signal's cutscene and the turn lesson's.
    if (controls.active() && body.drag < 1) {
      driver.drive(in, truck, speed, want);
    } else {
      in.setAxis("Vertical", 0);
      in.setAxis("Horizontal", 0);
    }
    engine->runFrames(1);

    ASSERT_LE(kit.speedKmh(), 33) << "too fast at " << truck.position();
    ASSERT_FALSE(game.speed_Limit->activeSelf());
    ASSERT_FALSE(game.Panels_[GameManager::kFailedPanel]->activeInHierarchy())
        << "failed at " << truck.position();
    ASSERT_EQ(game.deeduction->activeSelf(), penaltyBefore)
        << "a penalty at " << truck.position() << " after " << now << " s";
    ASSERT_TRUE(events("vibrate").empty()) << "a penalty at " << truck.position();
    const bool shows = game.addition->activeSelf();
    if (rewardShows && !shows) ++rewards;
    rewardShows = shows;
    finished = game.Panels_[GameManager::kLessonCompletePanel]->activeInHierarchy();
  }
  ASSERT_TRUE(finished) << "no lesson complete panel; stands at " << truck.position() << " after "
                        << frame / kFps << " s, " << driver.next << " of " << driver.route.size()
                        << " points";
  EXPECT_EQ(prefs().getInt(keys::TotalCash), cash + 500);
  EXPECT_EQ(prefs().getInt(keys::numbered(keys::UnlockLevelM3Prefix, lesson)), keys::kFlagSet);
  gap = world().hitchGap(*trailer.get<ConfigurableJoint>());
  ASSERT_TRUE(gap.has_value());
  EXPECT_LT(*gap, 0.1f) << "the trailer came off the hitch";
  EXPECT_EQ(rewards, static_cast<int>(zones.size())) << "a zone gave no reward sign";

  // Every rule volume of the lesson was met, none of its "DL" or fail volumes.
  std::vector<std::string> missed;
  Scene::forEachIn(root, [&](SceneObject& o) {
    auto* box = o.get<BoxCollider>();
    if (!box || !box->isTrigger) return;
    const bool wasMet =
        std::any_of(met.begin(), met.end(), [&o](const Met& m) { return m.volume == &o; });
    if (o.compareTag("DL") || o.compareTag("Fail")) {
      EXPECT_FALSE(wasMet) << "drove into " << o.path();
    } else if (!wasMet) {
      missed.push_back(o.path());
    }
  });
  EXPECT_TRUE(missed.empty()) << "never met " << missed.front();
  const auto stops = std::count_if(met.begin(), met.end(),
                                   [](const Met& m) { return m.volume->compareTag("Stop"); });
  EXPECT_EQ(static_cast<std::size_t>(stops), stoppedAt.size()) << "did not stop at every line";
}

INSTANTIATE_TEST_SUITE_P(EveryLesson, SchoolDrive, ::testing::Range(0, 5));

}  // namespace
}  // namespace nh
