#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "WorldProbes.h"
#include "app/DrivingControls.h"
#include "backends/bullet/BulletPhysics.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelectionM3.h"
#include "missions/GameManager.h"
#include "missions/IndicatorZone.h"
#include "platform/components/Button.h"
#include "platform/components/Collider.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/MeshRenderer.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/Route.h"
#include "platform/kits/VehicleController.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

using world_test::flatDistance;
using world_test::heading;

constexpr int kFps = 50;

constexpr float kHalfTruckWidth = 1.3f;  // metres, the widest cab and the trailers

// A box in world space: a box collider, or the footprint of a paved strip (its scale).
struct Box {
  Vec3 centre;
  Quat rotation;
  Vec3 half;

  bool contains(Vec3 p) const {
    const Vec3 l = rotation.inverse().rotate(p - centre);
    return std::fabs(l.x) <= half.x && std::fabs(l.y) <= half.y && std::fabs(l.z) <= half.z;
  }
};

Box colliderBox(const SceneObject& o, const BoxCollider& b) {
  return {o.position() + o.rotation().rotate(b.center), o.rotation(), b.size * 0.5f};
}

// The yard's paving: the road tiles and corner aprons under /School/Yard/Lanes, each the
// footprint of its mesh (a road tile is 12 m wide and 10 m long, an apron 1 m square) scaled.
struct PavedLanes {
  std::vector<Box> strips;

  explicit PavedLanes(const SceneObject& lanes) {
    for (const auto& strip : lanes.children()) {
      const auto* mesh = strip->get<MeshRenderer>();
      const bool road = mesh && mesh->mesh.name == "road_strip";
      const Vec3 s = strip->localScale();
      const Vec3 size = road ? Vec3{s.x * 12, 1, s.z * 10} : Vec3{s.x, 1, s.z};
      strips.push_back({strip->position(), strip->rotation(), size * 0.5f});
    }
  }
  // Whether the ground within `half` metres of `p`, each way along x and z, is paved.
  bool around(Vec3 p, float half) const {
    p.y = 0;
    for (const Vec3 d :
         {Vec3{half, 0, 0}, Vec3{-half, 0, 0}, Vec3{0, 0, half}, Vec3{0, 0, -half}}) {
      if (std::none_of(strips.begin(), strips.end(), [&](Box b) {
            b.half.y = 1;
            return b.contains(p + d);
          })) {
        return false;
      }
    }
    return true;
  }
};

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

// Metres from `p` to the nearest leg of the route, on the ground.
float offRoute(const std::vector<Vec3>& route, Vec3 p) {
  float best = 1e9f;
  for (std::size_t i = 1; i < route.size(); ++i) {
    Vec3 a = route[i - 1], ab = route[i] - a, ap = p - a;
    ab.y = ap.y = 0;
    const float t = std::clamp(Vec3::dot(ap, ab) / std::max(Vec3::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    best = std::min(best, (ap - ab * t).length());
  }
  return best;
}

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
  const PavedLanes lanes(at("/School/Yard/Lanes"));
  float worstOff = 0;  // metres from the route at the worst, the truck's middle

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
    // Truck (its rear axle and its cab's front) and trailer (its axles) keep to the paving,
    // clear of every kerb.
    ASSERT_TRUE(lanes.around(truck.position(), kHalfTruckWidth)) << "truck at " << truck.position();
    ASSERT_TRUE(lanes.around(truck.position() + truck.forward() * 3.5f, kHalfTruckWidth))
        << "cab at " << truck.position();
    ASSERT_TRUE(lanes.around(trailer.position(), kHalfTruckWidth))
        << "trailer at " << trailer.position();
    worstOff = std::max(worstOff, offRoute(driver.route, truck.position()));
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
  EXPECT_LT(worstOff, 1.5f) << "the truck strayed from its lane";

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

// --- the yard's layout, checked on the scene file ---------------------------------------------

// The route as points every `step` metres.
std::vector<Vec3> along(const std::vector<Vec3>& pts, float step) {
  std::vector<Vec3> out{pts.front()};
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const Vec3 a = pts[i - 1], b = pts[i];
    const int n = std::max(1, static_cast<int>(std::ceil(Vec3::distance(a, b) / step)));
    for (int k = 1; k <= n; ++k) out.push_back(a + (b - a) * (static_cast<float>(k) / n));
  }
  return out;
}

// What a lesson's volume asks of the truck: its zone class, or its tag.
std::string kindOf(const SceneObject& o) {
  for (const auto& c : o.components()) {
    if (dynamic_cast<IndicatorZone*>(c.get())) return c->className();
  }
  return o.tag();
}

// Lesson index -> the volumes its route meets, in order ("DL" and the fence are kept clear).
const std::vector<std::vector<std::string>> kLessonOrder = {
    // the turn cutscene, a prompted left turn, a prompted right turn
    {"L1Anim", "Leftindi", "LeftIndicator", "Righttindi", "RightIndicator", "FinishM3"},
    // the hint, the stop line right before the left turn, then the right turn
    {"Leftindi", "Stop", "LeftIndicator", "Righttindi", "RightIndicator", "FinishM3"},
    // past the red line to the stop line, then a prompted left turn
    {"Stop", "Leftindi", "LeftIndicator", "FinishM3"},
    // the signal, then a prompted right turn
    {"TrafficSignal", "Righttindi", "RightIndicator", "FinishM3"},
    // the stop line inside the slow stretch, then a prompted right turn
    {"SpeedLimit", "Stop", "Righttindi", "RightIndicator", "FinishM3"},
};

class SchoolYard : public GameFixture {};

// Every lesson's spawn and its trailer's stand on the ground; every point of its route lies on
// the yard's paved lanes with a truck's half width to spare; its route meets its volumes in the
// lesson's order, and at each indicator zone it turns a right angle into the side the zone
// expects.
TEST_F(SchoolYard, EveryLessonStartsOnGroundKeepsToTheLanesAndMeetsItsZonesInOrder) {
  load("scene_night");
  GameManager& g = *behaviour<GameManager>();
  std::vector<Box> ground;
  engine->activeScene()->forEachObject([&ground](SceneObject& o) {
    for (BoxCollider* b : o.getAll<BoxCollider>()) {
      if (!b->isTrigger && !o.get<Rigidbody>()) ground.push_back(colliderBox(o, *b));
    }
  });
  const PavedLanes lanes(at("/School/Yard/Lanes"));
  ASSERT_FALSE(lanes.strips.empty());
  const auto onGround = [&ground](Vec3 p) {
    // The spawn is a ride height (0.5 m) over a top face.
    return std::any_of(ground.begin(), ground.end(), [p](const Box& b) {
      const Vec3 l = b.rotation.inverse().rotate(p - b.centre);
      const float above = l.y - b.half.y;
      return std::fabs(l.x) <= b.half.x && std::fabs(l.z) <= b.half.z && above > 0.3f &&
             above < 0.7f;
    });
  };

  ASSERT_EQ(g.levelM3.size(), kLessonOrder.size());
  for (std::size_t m = 0; m < g.levelM3.size(); ++m) {
    SCOPED_TRACE("lesson index " + std::to_string(m));
    EXPECT_TRUE(onGround(g.Pos2[m]->position())) << "the truck's spawn";
    EXPECT_TRUE(onGround(g.pos_Triler2[m]->position())) << "the trailer's spawn";
    const std::vector<Vec3> path = along(g.levelM3[m]->get<Route>()->points, 0.25f);
    for (const Vec3 p : path) {
      ASSERT_TRUE(lanes.around(p, kHalfTruckWidth)) << "off the lanes at " << p;
    }
    // The volumes in the order the route first meets them (a truck's middle, 1 m up).
    struct Meeting {
      std::size_t at;
      std::string kind;
      const SceneObject* volume;
    };
    std::vector<Meeting> meetings;
    Scene::forEachIn(*g.levelM3[m], [&](SceneObject& o) {
      auto* box = o.get<BoxCollider>();
      if (!box || !box->isTrigger || o.compareTag("Fail") || o.compareTag("DL")) return;
      const Box b = colliderBox(o, *box);
      const auto hit = std::find_if(path.begin(), path.end(), [&b](Vec3 p) {
        return b.contains(p + Vec3{0, 1, 0});
      });
      ASSERT_NE(hit, path.end()) << "the route misses " << o.path();
      meetings.push_back({static_cast<std::size_t>(hit - path.begin()), kindOf(o), &o});
    });
    std::sort(meetings.begin(), meetings.end(),
              [](const Meeting& a, const Meeting& b) { return a.at < b.at; });
    std::vector<std::string> order;
    for (const Meeting& mt : meetings) order.push_back(mt.kind);
    EXPECT_EQ(order, kLessonOrder[m]);
    // A real turn at each indicator zone: from the zone to where the route runs straight again
    // (5 m without bending), its heading turns a right angle to the zone's side (headings grow
    // clockwise seen from above: a right turn adds 90 degrees).
    const auto headingAt = [&path](std::size_t i) {
      const std::size_t j = std::min(path.size() - 1, i + 4);
      return heading(path[j] - path[std::min(i, j - 1)]);
    };
    for (const Meeting& mt : meetings) {
      if (mt.kind != "LeftIndicator" && mt.kind != "RightIndicator") continue;
      float turn = 0;
      for (std::size_t i = mt.at; i + 20 < path.size(); ++i) {
        turn = std::remainder(headingAt(i) - headingAt(mt.at), 360.0f);
        const float bend = std::remainder(headingAt(i + 20) - headingAt(i), 360.0f);
        if (std::fabs(turn) > 30 && std::fabs(bend) < 1) break;
      }
      EXPECT_NEAR(turn, mt.kind == "LeftIndicator" ? -90 : 90, 10) << mt.volume->path();
    }
  }
}

}  // namespace
}  // namespace nh
