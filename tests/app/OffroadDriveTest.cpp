#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "WorldProbes.h"
#include "backends/bullet/BulletPhysics.h"
#include "frontend/Garage.h"
#include "missions/GameManager.h"
#include "platform/components/Collider.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/Route.h"
#include "platform/components/TerrainCollider.h"
#include "platform/kits/VehicleController.h"
#include "state/Drag.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

using world_test::Box;
using world_test::dense;
using world_test::flatDistance;
using world_test::heading;

constexpr int kFps = 50;
constexpr int kStages = 11;
constexpr float kRideHeight = 0.5f;  // metres from a truck's origin down to the ground

// A driver who has only the axes, as a player has: it aims at the point of the route a little
// way ahead of where it is, holds a steady speed (slower in the bends, braking downhill) and
// never touches the truck otherwise.
struct AxisDriver {
  std::vector<Vec3> way;  // one point a metre
  std::size_t at = 0;     // the nearest point so far
  float cruiseKmh = 32;
  float bendKmh = 22;
  float lookAhead = 12;  // metres

  void drive(Input& in, const SceneObject& truck, float speedKmh) {
    // How much the way turns over the next 40 m.
    const world_test::Aim aim =
        world_test::aimAlong(way, at, truck, static_cast<std::size_t>(lookAhead), 40);
    const float want = aim.bend > 15 ? bendKmh : cruiseKmh;
    in.setAxis("Horizontal", std::clamp(aim.off / 15, -1.0f, 1.0f));
    in.setAxis("Vertical", std::clamp((want - speedKmh) / 4, -1.0f, 1.0f));
  }
};

// The ground of the off-road area as its heightfield tiles give it.
class Ground {
 public:
  explicit Ground(Scene& scene) {
    scene.forEachObject([this](SceneObject& o) {
      if (const auto* t = o.get<TerrainCollider>()) tiles_.push_back({&o, t});
    });
  }
  bool empty() const { return tiles_.empty(); }

  struct Sample {
    bool found = false;
    float height = 0;                       // metres, world
    int surface = TerrainCollider::kGrass;  // of the nearest sample
  };
  // The surface under (x, z): the height on the tile's triangles, as the physics has them
  // (each cell cut along one diagonal, read here as bilinear, which agrees within millimetres on
  // ground this smooth).
  Sample at(float x, float z) const {
    for (const Tile& tile : tiles_) {
      const SceneObject* o = tile.object;
      const TerrainCollider* t = tile.terrain;
      const float lx = (x - o->position().x) / t->cellSize + static_cast<float>(t->columns - 1) / 2;
      const float lz = (z - o->position().z) / t->cellSize + static_cast<float>(t->rows - 1) / 2;
      if (lx < 0 || lz < 0 || lx > static_cast<float>(t->columns - 1) ||
          lz > static_cast<float>(t->rows - 1)) {
        continue;
      }
      const int i = std::min(static_cast<int>(lx), t->columns - 2);
      const int j = std::min(static_cast<int>(lz), t->rows - 2);
      const float fx = lx - static_cast<float>(i), fz = lz - static_cast<float>(j);
      auto h = [&](int a, int b) {
        return t->heights[static_cast<std::size_t>(b) * static_cast<std::size_t>(t->columns) +
                          static_cast<std::size_t>(a)];
      };
      const float y = (h(i, j) * (1 - fx) + h(i + 1, j) * fx) * (1 - fz) +
                      (h(i, j + 1) * (1 - fx) + h(i + 1, j + 1) * fx) * fz;
      const int ni = static_cast<int>(std::lround(lx)), nj = static_cast<int>(std::lround(lz));
      const std::size_t k = static_cast<std::size_t>(nj) * static_cast<std::size_t>(t->columns) +
                            static_cast<std::size_t>(ni);
      return {true, o->position().y + y, t->surfaceAt(k)};
    }
    return {};
  }

 private:
  struct Tile {
    const SceneObject* object;
    const TerrainCollider* terrain;
  };
  std::vector<Tile> tiles_;
};

class OffroadDrive : public GameFixture {
 protected:
  BulletPhysics& world() { return dynamic_cast<BulletPhysics&>(engine->physics()); }

  // The scene as the game loads it for stage s: the stage that the last finish saved.
  void start(int stage) {
    prefs().setInt(keys::Modes, 0);
    if (stage > 0) prefs().setInt(keys::LevelOkay, stage);
    Garage::_index = 0;
    load("scene_night");
    engine->setFrameRate(kFps);
  }
  // Runs frames until the driving controls show, as a player waits.
  ::testing::AssertionResult waitForControls(GameManager& game) {
    for (int frames = 0; frames < kFps * 5; ++frames) {
      if (game.ui->activeInHierarchy()) return ::testing::AssertionSuccess();
      engine->runFrames(1);
    }
    return ::testing::AssertionFailure() << "the controls never came";
  }
  // Every route point of every stage, a point a metre: the centre line as the routes give it.
  std::vector<Vec3> wholeTrack() {
    std::vector<Vec3> all;
    for (int s = 0; s < kStages; ++s) {
      const auto d = dense(at("/Offroad/Stages/Stage" + std::to_string(s)).get<Route>()->points);
      all.insert(all.end(), d.begin(), d.end());
    }
    return all;
  }
  const Route& activeRoute() {
    const Route* r = Route::firstActive(*engine->activeScene(), prefs());
    if (!r) throw std::runtime_error("no active route");
    return *r;
  }
};

Box volumeOf(const SceneObject& o) {
  return world_test::worldBox(o, *o.get<BoxCollider>());
}

// Every stage as the scene lays it out: its spawns stand on the ground, on the track, at a
// truck's ride height; its route starts at its spawn facing along it, keeps to the track's
// surface with its points at most 25 m apart, and ends inside its own finish volume, which lies
// across the track and is at least a metre thick along it; the route keeps a truck's half width
// clear of every fail volume and of every other stage's finish.
TEST_F(OffroadDrive, EveryStageStandsOnTheTrackFromSpawnToFinish) {
  start(0);
  GameManager& game = *behaviour<GameManager>();
  const Ground ground(*engine->activeScene());
  ASSERT_FALSE(ground.empty());
  ASSERT_EQ(game.Pos1.size(), static_cast<std::size_t>(kStages));
  ASSERT_EQ(game.pos_Triler1.size(), static_cast<std::size_t>(kStages));
  std::vector<Box> finishes, fails;
  Scene::forEachIn(*game.Offroad, [&](SceneObject& o) {
    if (!o.get<BoxCollider>() || !o.get<BoxCollider>()->isTrigger) return;
    if (o.tag().rfind("FinishOffroad", 0) == 0) finishes.push_back(volumeOf(o));
    if (o.tag() == "Fail") fails.push_back(volumeOf(o));
  });
  ASSERT_EQ(finishes.size(), static_cast<std::size_t>(kStages));
  EXPECT_FALSE(fails.empty()) << "the river's deep water fails";
  auto onTrack = [&](Vec3 p, float above, const std::string& what) {
    const Ground::Sample g = ground.at(p.x, p.z);
    ASSERT_TRUE(g.found) << what << " is over no ground";
    EXPECT_NEAR(p.y - g.height, above, 0.15f) << what;
    EXPECT_EQ(g.surface, TerrainCollider::kTrack) << what << " is off the track";
  };
  for (int s = 0; s < kStages; ++s) {
    SCOPED_TRACE("stage " + std::to_string(s));
    const SceneObject& spawn = *game.Pos1[static_cast<std::size_t>(s)];
    onTrack(spawn.position(), kRideHeight, "the truck's spawn");
    onTrack(game.pos_Triler1[static_cast<std::size_t>(s)]->position(), kRideHeight,
            "the trailer's spawn");
    const Route& route = *at("/Offroad/Stages/Stage" + std::to_string(s)).get<Route>();
    const auto& pts = route.points;
    ASSERT_GE(pts.size(), 2u);
    EXPECT_LT(flatDistance(pts.front(), spawn.position()), 1.5f) << "the route starts elsewhere";
    Vec3 way = pts[1] - pts[0];
    way.y = 0;
    EXPECT_GT(Vec3::dot(spawn.forward(), way.normalized()), 0.95f) << "the spawn faces away";
    float length = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      onTrack(pts[i], 0, "waypoint " + std::to_string(i));
      if (i > 0) {
        EXPECT_LE(Vec3::distance(pts[i - 1], pts[i]), 25) << "waypoint " << i;
        length += flatDistance(pts[i - 1], pts[i]);
      }
    }
    EXPECT_GE(length, 300);
    EXPECT_LE(length, 800);
    // The finish: the route ends inside it, across the track, a metre thick or more.
    const Box& finish = finishes[static_cast<std::size_t>(s)];
    if (static_cast<std::size_t>(s) < game.trigger.size()) {
      EXPECT_EQ(finish.object, game.trigger[static_cast<std::size_t>(s)]);
    }
    EXPECT_TRUE(finish.contains(pts.back() + Vec3{0, 1, 0})) << "the route misses its finish";
    Vec3 last = pts.back() - pts[pts.size() - 2];
    last.y = 0;
    const Vec3 along = finish.rotation.inverse().rotate(last.normalized());
    EXPECT_GT(std::fabs(along.z), 0.95f) << "the finish does not lie across the track";
    EXPECT_GE(finish.half.z * 2, 1);
    EXPECT_GE(finish.half.x * 2, 10) << "narrower than the track";
    // Nothing else on the way: the route sampled every half metre, a truck's width either side.
    const Vec3 grow{1.3f, 3.5f, 1.3f};
    const std::vector<Vec3> path = dense(pts);
    for (const Box& v : fails) {
      const bool touched = std::any_of(path.begin(), path.end(), [&](Vec3 p) {
        return v.contains(p + Vec3{0, 1, 0}, grow);
      });
      EXPECT_FALSE(touched) << "the route touches " << v.object->path();
    }
    for (std::size_t k = 0; k < finishes.size(); ++k) {
      if (k == static_cast<std::size_t>(s)) continue;
      const bool touched = std::any_of(path.begin(), path.end(), [&](Vec3 p) {
        return finishes[k].contains(p + Vec3{0, 1, 0}, grow);
      });
      EXPECT_FALSE(touched) << "the route runs through " << finishes[k].object->path();
    }
  }
}

// The river is crossed once on the whole track, at a ford under its scrolling water that is
// shallow enough for a truck to drive through (its wheels are half a metre high).
TEST_F(OffroadDrive, TheTrackFordsTheRiverOnceUnderItsWater) {
  start(0);
  const SceneObject& water = at("/Offroad/RiverWater");
  EXPECT_NE(water.getByClass("Scrollwater"), nullptr);
  const Vec3 half = water.localScale() * 0.5f;       // a unit square, scaled
  const float surface = water.position().y + 0.05f;  // the plane stands 5 cm over its object
  auto depth = [&](Vec3 p) {
    const Vec3 l = water.rotation().inverse().rotate(p - water.position());
    if (std::fabs(l.x) > half.x || std::fabs(l.z) > half.z) return 0.0f;
    return std::max(0.0f, surface - p.y);
  };
  std::vector<int> fords;
  float deepest = 0;
  for (int s = 0; s < kStages; ++s) {
    float d = 0;
    for (const Vec3& p :
         dense(at("/Offroad/Stages/Stage" + std::to_string(s)).get<Route>()->points)) {
      d = std::max(d, depth(p));
    }
    if (d > 0.05f) fords.push_back(s);
    deepest = std::max(deepest, d);
  }
  ASSERT_EQ(fords.size(), 1u) << "the track meets the water on more than one stage, or none";
  EXPECT_GT(deepest, 0.2f) << "no water over the ford";
  EXPECT_LT(deepest, 0.5f) << "too deep to drive through";
}

// Once the last stage is driven the chain starts again: the saved end (11) gives stage 0's
// spawn and route.
TEST_F(OffroadDrive, AfterTheLastStageStageZerosRouteLeadsOn) {
  start(11);
  GameManager& game = *behaviour<GameManager>();
  ASSERT_TRUE(waitForControls(game));
  EXPECT_EQ(activeRoute().object()->path(), "/Offroad/Stages/Stage0");
  EXPECT_LT(flatDistance(activeRoute().points.front(), game.Player[0]->position()), 1.5f);
}

class OffroadStages : public OffroadDrive, public ::testing::WithParamInterface<int> {};

// Stage s from the scene's start: the controls come, truck 0 and its coupled trailer stand on
// all their wheels at the stage's spawn, and driven by nothing but the axes along the stage's
// own route the truck reaches the stage's finish volume, which brakes it and saves the next
// stage. On the way the trailer stays on the hitch, nothing falls off the world and no fail
// volume is touched.
TEST_P(OffroadStages, TruckAndTrailerDrivenByTheAxesReachTheFinishAndSaveTheNextStage) {
  const int stage = GetParam();
  start(stage);
  GameManager& game = *behaviour<GameManager>();
  SceneObject& truck = *game.Player[0];
  SceneObject& trailer = *game.Trailer[0];
  auto& kit = *truck.get<VehicleController>();
  Rigidbody& body = *truck.get<Rigidbody>();
  const auto& joint = *trailer.get<ConfigurableJoint>();
  ASSERT_TRUE(waitForControls(game));
  engine->advance(0.5);  // settled on its springs
  EXPECT_EQ(world().groundedWheels(truck), 4) << "the spawn is not on the ground";
  EXPECT_EQ(world().groundedWheels(trailer), 4);
  ASSERT_TRUE(world().hitchGap(joint).has_value());
  EXPECT_LT(*world().hitchGap(joint), 0.1f) << "the trailer is not on the hitch";

  const Route& route = activeRoute();
  EXPECT_EQ(route.object()->path(), "/Offroad/Stages/Stage" + std::to_string(stage));
  EXPECT_LT(flatDistance(route.points.front(), truck.position()), 1.5f);
  AxisDriver driver;
  driver.way = dense(route.points);
  float lowest = 1e9f;
  for (const Vec3& p : route.points) lowest = std::min(lowest, p.y);

  float worstGap = 0;
  bool finished = false;
  int frames = 0;
  Input& in = engine->input();
  for (; frames < kFps * 180 && !finished; ++frames) {
    driver.drive(in, truck, kit.speedKmh());
    engine->runFrames(1);
    worstGap = std::max(worstGap, world().hitchGap(joint).value_or(99.0f));
    ASSERT_GT(truck.position().y, lowest - 3) << "fell off the track at " << truck.position();
    ASSERT_FALSE(game.Panels_[GameManager::kFailedPanel]->activeInHierarchy())
        << "failed at " << truck.position();
    finished = body.drag == drag::kBraking;
  }
  ASSERT_TRUE(finished) << "never reached the finish; stands at " << truck.position() << " after "
                        << frames / kFps << " s, "
                        << flatDistance(truck.position(), route.points.back()) << " m short";
  EXPECT_EQ(prefs().getInt(keys::LevelOkay), stage + 1);
  EXPECT_LT(worstGap, 0.1f) << "the hitch pulled apart";
  EXPECT_LT(flatDistance(truck.position(), route.points.back()), 8);
  RecordProperty("game_seconds", frames / kFps);
}

INSTANTIATE_TEST_SUITE_P(EveryStage, OffroadStages, ::testing::Range(0, kStages));

// The steepest grade between two neighbouring points of any stage's route.
struct Slope {
  int stage = -1;
  std::size_t index = 0;  // of the lower point
  float grade = 0;
};

Slope steepest(const std::vector<std::vector<Vec3>>& routes) {
  Slope best;
  for (std::size_t s = 0; s < routes.size(); ++s) {
    const auto& p = routes[s];
    for (std::size_t i = 1; i < p.size(); ++i) {
      const float g = (p[i].y - p[i - 1].y) / flatDistance(p[i], p[i - 1]);
      if (g > best.grade) best = {static_cast<int>(s), i - 1, g};
    }
  }
  return best;
}

// From rest on the steepest slope of the whole track, truck and trailer both on it, full
// throttle takes truck 0 with its trailer on up it: it never rolls back and climbs 60 m along it
// without stalling.
TEST_F(OffroadDrive, TruckAndTrailerClimbTheSteepestSlopeFromRest) {
  std::vector<std::vector<Vec3>> routes;
  routes.reserve(kStages);
  start(0);
  for (int s = 0; s < kStages; ++s) {
    routes.push_back(at("/Offroad/Stages/Stage" + std::to_string(s)).get<Route>()->points);
  }
  const Slope slope = steepest(routes);
  ASSERT_GE(slope.stage, 0);
  EXPECT_GT(slope.grade, 0.09f) << "the track is meant to have a real climb";
  start(slope.stage);
  GameManager& game = *behaviour<GameManager>();
  SceneObject& truck = *game.Player[0];
  SceneObject& trailer = *game.Trailer[0];
  ASSERT_TRUE(waitForControls(game));
  engine->advance(0.5);  // coupled
  ASSERT_LT(world().hitchGap(*trailer.get<ConfigurableJoint>()).value_or(99.0f), 0.1f);

  // The truck a route point up the slope, so the trailer too stands on the grade.
  const auto& pts = routes[static_cast<std::size_t>(slope.stage)];
  const std::size_t i = std::min(slope.index + 1, pts.size() - 2);
  const Vec3 up = (pts[i + 1] - pts[i]).normalized();
  engine->physics().teleport(truck, pts[i] + Vec3{0, kRideHeight + 0.05f, 0},
                             Quat::lookRotation(up));
  engine->advance(0.2);
  const Vec3 rest = truck.position();
  AxisDriver driver;
  driver.way = dense(pts);
  driver.cruiseKmh = driver.bendKmh = 200;  // full throttle
  float back = 0, climbed = 0;
  for (int frames = 0; frames < kFps * 30 && climbed < 60; ++frames) {
    driver.drive(engine->input(), truck, truck.get<VehicleController>()->speedKmh());
    engine->runFrames(1);
    const float along = Vec3::dot(truck.position() - rest, up);
    climbed = std::max(climbed, along);
    back = std::max(back, climbed - along);
  }
  EXPECT_GE(climbed, 60) << "stalled at " << truck.position() << " on a grade of " << slope.grade;
  EXPECT_LT(back, 0.3f) << "rolled back";
  EXPECT_GT(truck.get<VehicleController>()->speedKmh(), 5);
  ASSERT_TRUE(world().hitchGap(*trailer.get<ConfigurableJoint>()).has_value());
  EXPECT_LT(*world().hitchGap(*trailer.get<ConfigurableJoint>()), 0.1f);
  EXPECT_EQ(world().groundedWheels(trailer), 4);
}

float distanceFrom(const std::vector<Vec3>& line, Vec3 p) {
  float best = 1e9f;
  for (const Vec3& q : line) best = std::min(best, flatDistance(q, p));
  return best;
}

// A truck driven at full throttle straight off the track, at right angles to it or off the
// track's first end, is held on the land by the track: its wheels stay on the ground and it
// comes no farther from the track than the boundary wall 30 m out (its cab's nose at the
// wall); without the wall it would be 200 m away by the end.
TEST_F(OffroadDrive, ATruckDrivenStraightOffTheTrackStaysOnTheGroundInsideTheWall) {
  struct Case {
    const char* what;
    int stage;
    float along;  // of the stage's route, 0..1
    float turn;   // degrees from the route's heading
    float limit;  // metres from the nearest route point the truck may reach
  };
  const Case cases[] = {
      {"stage 1, to the left of a bend", 1, 0.3f, -90, 31},
      {"stage 3, to the right on the steep climb", 3, 0.3f, 90, 31},
      {"stage 5, up the bank beside the ford's approach", 5, 0.15f, 90, 31},
      {"stage 6, two thirds left", 6, 0.5f, -60, 31},
      {"stage 8, half left", 8, 0.3f, -45, 31},
      // The lead-in runs 40 m back from the spawn and the wall closes 30 m past its end; the
      // rising ground there alone would let the truck on to 68.6 m.
      {"stage 0, backwards off the track's first end", 0, 0, 180, 68},
  };
  start(0);
  GameManager& game = *behaviour<GameManager>();
  ASSERT_TRUE(waitForControls(game));
  const std::vector<Vec3> track = wholeTrack();
  SceneObject& truck = *game.Player[0];
  SceneObject& trailer = *game.Trailer[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ground ground(*engine->activeScene());
    const auto& pts = at("/Offroad/Stages/Stage" + std::to_string(c.stage)).get<Route>()->points;
    const std::size_t i = std::min(
        pts.size() - 2, static_cast<std::size_t>(c.along * static_cast<float>(pts.size())));
    const float yaw = heading(pts[i + 1] - pts[i]) + c.turn;
    const Quat facing = Quat::fromEuler(0, yaw, 0);
    const Vec3 from = pts[i] + Vec3{0, kRideHeight + 0.3f, 0};
    engine->physics().teleport(truck, from, facing);
    engine->physics().teleport(trailer, from - facing.rotate(Vec3{0, 0, 11}), facing);
    engine->advance(0.3);
    float farthest = 0;
    for (int frames = 0; frames < kFps * 25; ++frames) {
      engine->input().setAxis("Horizontal", 0);
      engine->input().setAxis("Vertical", 1);
      engine->runFrames(1);
      const Vec3 p = truck.position();
      const Ground::Sample g = ground.at(p.x, p.z);
      ASSERT_TRUE(g.found) << "over no ground at " << p;
      ASSERT_GT(p.y, g.height - 0.5f) << "under the ground at " << p;
      farthest =
          std::max(farthest, c.limit > 40 ? flatDistance(p, pts.front()) : distanceFrom(track, p));
    }
    EXPECT_LT(farthest, c.limit) << "left the land at " << truck.position();
    EXPECT_GT(farthest, c.limit - 12) << "never reached the wall: stopped at " << truck.position();
    EXPECT_LT(truck.get<VehicleController>()->speedKmh(), 10) << "still going";
  }
}

// The hills round the corridor, coarser tiles of their own, meet the corridor's tiles without a
// step or a crack: every corridor sample on a shared edge lies on the hills' edge there. And
// they reach past the farthest view: ground under every point 280 m (the longest far clip)
// round every 100 m of the track.
TEST_F(OffroadDrive, TheHillsMeetTheCorridorWithoutAStepAndReachPastTheFarthestView) {
  start(0);
  struct Tile {
    const SceneObject* object;
    const TerrainCollider* t;
  };
  std::vector<Tile> fine, coarse;
  engine->activeScene()->forEachObject([&](SceneObject& o) {
    if (const auto* t = o.get<TerrainCollider>())
      (t->cellSize < 8 ? fine : coarse).push_back({&o, t});
  });
  ASSERT_FALSE(fine.empty());
  ASSERT_FALSE(coarse.empty()) << "no hills beyond the corridor";
  // The coarse tiles' height on their edges, where (x, z) is on one.
  auto coarseEdge = [&](float x, float z) -> std::optional<float> {
    for (const Tile& c : coarse) {
      const int cols = c.t->columns, rows = c.t->rows;
      const float w = static_cast<float>(cols - 1), d = static_cast<float>(rows - 1);
      const float lx = (x - c.object->position().x) / c.t->cellSize + w / 2;
      const float lz = (z - c.object->position().z) / c.t->cellSize + d / 2;
      const bool onX = std::fabs(lx) < 1e-3f || std::fabs(lx - w) < 1e-3f;
      const bool onZ = std::fabs(lz) < 1e-3f || std::fabs(lz - d) < 1e-3f;
      if (lx < -1e-3f || lz < -1e-3f || lx > w + 1e-3f || lz > d + 1e-3f || !(onX || onZ)) {
        continue;
      }
      auto h = [&](int a, int b) {
        return c.t->heights[static_cast<std::size_t>(b) * static_cast<std::size_t>(cols) +
                            static_cast<std::size_t>(a)];
      };
      // Along the edge the cell's triangles are the straight line between its two samples.
      const float along = onX ? lz : lx;
      const int k = std::clamp(static_cast<int>(std::floor(along)), 0, (onX ? rows : cols) - 2);
      const float f = along - static_cast<float>(k);
      const int fixed = static_cast<int>(std::lround(onX ? lx : lz));
      const float a = onX ? h(fixed, k) : h(k, fixed);
      const float b = onX ? h(fixed, k + 1) : h(k + 1, fixed);
      return c.object->position().y + a + (b - a) * f;
    }
    return std::nullopt;
  };
  int shared = 0;
  float worst = 0;
  for (const Tile& f : fine) {
    const int n = f.t->columns;
    const float half = static_cast<float>(n - 1) * f.t->cellSize / 2;
    for (int j = 0; j < f.t->rows; ++j) {
      for (int i = 0; i < n; ++i) {
        if (i != 0 && j != 0 && i != n - 1 && j != f.t->rows - 1) continue;
        const float x = f.object->position().x - half + static_cast<float>(i) * f.t->cellSize;
        const float z = f.object->position().z - half + static_cast<float>(j) * f.t->cellSize;
        const auto h = coarseEdge(x, z);
        if (!h) continue;
        ++shared;
        const float mine = f.object->position().y +
                           f.t->heights[static_cast<std::size_t>(j) * static_cast<std::size_t>(n) +
                                        static_cast<std::size_t>(i)];
        worst = std::max(worst, std::fabs(mine - *h));
      }
    }
  }
  EXPECT_GT(shared, 1000) << "the hills hardly touch the corridor";
  EXPECT_LT(worst, 0.02f) << "a step between the corridor and the hills";

  const Ground ground(*engine->activeScene());
  const std::vector<Vec3> track = wholeTrack();
  int missing = 0;
  for (std::size_t k = 0; k < track.size(); k += 100) {
    for (int a = 0; a < 16; ++a) {
      const float r = static_cast<float>(a) * std::numbers::pi_v<float> / 8;
      const Vec3 p = track[k] + Vec3{280 * std::sin(r), 0, 280 * std::cos(r)};
      if (!ground.at(p.x, p.z).found) ++missing;
    }
  }
  EXPECT_EQ(missing, 0) << "the world ends within sight of the track";
}

}  // namespace
}  // namespace nh
