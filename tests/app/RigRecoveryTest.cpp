// A stuck rig put back on its route: in every driving mode, from off the road and turned across
// it, to the last point of the route it passed, facing along it, the trailer on its hitch, at
// rest; the level's rules untouched (no finish, no failure), and the route's every point a
// recover can choose clear of the volumes that end a level.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "WorldProbes.h"
#include "app/Console.h"
#include "app/DrivingControls.h"
#include "app/RigRecovery.h"
#include "missions/GameManager.h"
#include "parking/GameManagerParking.h"
#include "platform/backend/PhysicsWorld.h"
#include "platform/components/Collider.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/Route.h"
#include "platform/core/Scene.h"
#include "platform/kits/VehicleController.h"

namespace nh {
namespace {

using world_test::flatDistance;
using world_test::heading;

float angleBetween(Vec3 a, Vec3 b) {
  return std::fabs(std::remainder(heading(a) - heading(b), 360.0f));
}

// Whether a tag ends a level when the rig enters it.
bool endsALevel(const SceneObject& volume) {
  const std::string& t = volume.tag();
  return t == "Fail" || t.rfind("Finish", 0) == 0;
}

class RigRecoveryTest : public GameFixture {
 protected:
  std::string say(const std::string& line) {
    Console c(*engine, engine->adNetwork());
    std::ostringstream out;
    EXPECT_TRUE(c.execute(line, out)) << line << ": " << out.str();
    return out.str();
  }
  ::testing::AssertionResult waitForControls(double seconds) {
    const DrivingControls controls(*engine);
    for (double t = 0; t < seconds; t += 0.1) {
      if (controls.active()) return ::testing::AssertionSuccess();
      advance(0.1);
    }
    return ::testing::AssertionFailure() << "the controls never came";
  }
  SceneObject& truck() { return *selectedTruck(*engine); }
  // The active trailer coupled to the truck, or null.
  SceneObject* trailer() {
    SceneObject* found = nullptr;
    Rigidbody* body = truck().get<Rigidbody>();
    engine->activeScene()->forEachObject([&](SceneObject& o) {
      auto* j = o.get<ConfigurableJoint>();
      if (j && j->connectedBody == body && o.activeInHierarchy()) found = &o;
    });
    return found;
  }
  const Route& route() {
    const Route* r = Route::firstActive(*engine->activeScene(), engine->prefs());
    if (!r) throw std::runtime_error("no route");
    return *r;
  }
  // The volumes that end a level which the truck or its trailer overlaps after the last step.
  std::vector<std::string> endsTouched() {
    std::vector<std::string> hit;
    const SceneObject* t = &truck();
    const SceneObject* tr = trailer();
    for (const ColliderPair& p : engine->physics().overlaps()) {
      for (int side = 0; side < 2; ++side) {
        const SceneObject* volume = (side ? p.other : p.volume)->object();
        const SceneObject* other = (side ? p.volume : p.other)->object();
        if (!endsALevel(*volume)) continue;
        for (const SceneObject* o = other; o; o = o->parent()) {
          if (o == t || (tr && o == tr)) hit.push_back(volume->path() + " (" + volume->tag() + ")");
        }
      }
    }
    return hit;
  }
  bool levelEnded() {
    if (auto* g = engine->findBehaviour<GameManager>()) {
      for (int i : {GameManager::kCompletePanel, GameManager::kFailedPanel,
                    GameManager::kLessonCompletePanel}) {
        if (g->Panels_[i]->activeInHierarchy()) return true;
      }
      return false;
    }
    auto* p = engine->findBehaviour<GameManagerParking>();
    return p->Panels[GameManagerParking::kCompletePanel]->activeInHierarchy() ||
           p->Panels[GameManagerParking::kFailedPanel]->activeInHierarchy();
  }

  // Takes the truck along the route's points up to and including `k`, a physics step at each,
  // so it has passed them as a driver would have (a recover goes back only along legs driven).
  void passPointsUpTo(const std::vector<Vec3>& way, std::size_t k) {
    for (std::size_t i = 0; i <= k; ++i) {
      truck().setPosition(way[i] + Vec3{0, 0.5f, 0});
      advance(0.02);
    }
  }

  // The first point from the middle of the way on where it runs straight on (so the expected
  // place is that point itself).
  static std::size_t straightPointFromTheMiddle(const std::vector<Vec3>& way) {
    for (std::size_t i = way.size() / 2; i + 2 < way.size(); ++i) {
      if (angleBetween(way[i] - way[i - 1], way[i + 1] - way[i]) < 5) return i;
    }
    return 0;
  }
};

// Each mode's first level: the rig put 7 m off the route, turned across it, pushed against what
// stands there with the throttle, then recovered (the console word, as a replay runs it).
TEST_F(RigRecoveryTest, AWedgedRigGoesBackOnItsRouteFacingAlongItCoupledAndAtRest) {
  struct Row {
    const char* what;
    std::vector<std::string> start;  // console lines that start the level
    bool hasTrailer;
  };
  const Row rows[] = {
      {"city level 1",
       {"set pref Modes 1", "set static LevelSelection.LevelNo 0", "load scene_night"},
       true},
      {"school lesson 1",
       {"set pref Modes 2", "set static LevelSelectionM3.LevelNo 0", "load scene_night",
        "until 40 active-in-hierarchy GameManager.m3_SB = true", "click GameManager.m3_SB"},
       true},
      {"off-road stage 1", {"set pref Modes 0", "load scene_night"}, true},
      {"parking level 2",
       {"set static LevelSelection_Parking.LevelNo 1", "load scenenightParking"},
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    restart(true);
    for (const auto& line : r.start) say(line);
    ASSERT_TRUE(waitForControls(60));
    advance(0.5);
    const std::vector<Vec3> way = route().points;
    const std::size_t k = straightPointFromTheMiddle(way);
    ASSERT_GT(k, 0u) << "a straight stretch in the middle of the route";
    passPointsUpTo(way, k);
    const Vec3 along = way[k + 1] - way[k];
    const Vec3 side = Vec3{along.z, 0, -along.x}.normalized();
    // Past point k, off to the side, across the way.
    const Vec3 off = way[k] + along * 0.6f + side * 7 + Vec3{0, 1, 0};
    say("set position " + truck().path() + " " + std::to_string(off.x) + " " +
        std::to_string(off.y) + " " + std::to_string(off.z));
    truck().setRotation(Quat::lookRotation(side));
    engine->input().setAxis("Vertical", 1);
    advance(2);
    engine->input().setAxis("Vertical", 0);
    ASSERT_FALSE(levelEnded()) << "ended before the recover";

    say("recover");
    const auto& kit = *truck().get<VehicleController>();
    EXPECT_LT(kit.speedKmh(), 0.5f) << "at rest at once";
    advance(1.5);  // it settles on its wheels
    EXPECT_LT(flatDistance(truck().position(), way[k]), 1.5f) << "at the last point passed";
    EXPECT_LT(std::fabs(truck().position().y - way[k].y), 2.0f) << "on the ground there";
    EXPECT_LT(angleBetween(truck().forward(), along), 5) << "facing along the route";
    EXPECT_LT(kit.speedKmh(), 1.0f) << "still at rest";
    EXPECT_GE(std::stoi(say("get grounded " + truck().path())), 4) << "on its wheels";
    if (r.hasTrailer) {
      SceneObject* t = trailer();
      ASSERT_NE(t, nullptr) << "the trailer stays coupled";
      EXPECT_LT(std::stof(say("get hitch-gap " + t->path())), 0.3f) << "on the hitch";
      EXPECT_LT(angleBetween(t->forward(), along), 5) << "straight behind";
      EXPECT_LT(Vec3::dot(t->position() - truck().position(), along), 0) << "behind";
    }
    EXPECT_FALSE(levelEnded()) << "a recover is no finish and no failure";
    EXPECT_TRUE(DrivingControls(*engine).active()) << "the drive goes on";
  }
}

// City level 1 driven straight on past its first turn (a right turn at a junction), to where a
// later leg of the route lies nearer than the missed one: the recover goes back to the point before
// the missed turn, facing it, not on to a later leg.
TEST_F(RigRecoveryTest, ARigThatMissedATurnGoesBackToTheTurn) {
  say("set pref Modes 1");
  say("set static LevelSelection.LevelNo 0");
  say("load scene_night");
  ASSERT_TRUE(waitForControls(60));
  const std::vector<Vec3> way = route().points;
  std::size_t turn = 1;
  while (turn + 1 < way.size() &&
         angleBetween(way[turn] - way[turn - 1], way[turn + 1] - way[turn]) < 45) {
    ++turn;
  }
  ASSERT_LT(turn + 1, way.size()) << "the route turns";
  const Vec3 straight = (way[turn] - way[turn - 1]).normalized();
  // Along the way to the turn, then straight on through the junction for 200 m.
  passPointsUpTo(way, turn);
  for (float d = 10; d <= 200; d += 10) {
    truck().setPosition(way[turn] + straight * d + Vec3{0, 0.5f, 0});
    advance(0.02);
  }
  ASSERT_FALSE(levelEnded());
  ASSERT_GT(*RigRecovery::pointFor(way, truck().position()), turn)
      << "a later leg lies nearer than the missed one";

  say("recover");
  advance(1.5);
  EXPECT_LT(flatDistance(truck().position(), way[turn - 1]), 1.5f) << "before the missed turn";
  EXPECT_LT(angleBetween(truck().forward(), straight), 5) << "facing the turn";
}

// Stuck just short of the finish: the recover goes back along the route, not onto the volume that
// ends the level, and nothing ends it; driven there, the finish is where it was.
TEST_F(RigRecoveryTest, ARecoverNextToTheFinishNeitherFinishesNorFails) {
  say("set pref Modes 1");
  say("set static LevelSelection.LevelNo 0");
  say("load scene_night");
  ASSERT_TRUE(waitForControls(60));
  advance(0.5);
  const std::vector<Vec3> way = route().points;
  const std::size_t n = way.size();
  passPointsUpTo(way, n - 3);
  // Past the route's last point, through the finish (put there, so nothing has seen it yet).
  const Vec3 near = way[n - 1] + (way[n - 1] - way[n - 2]).normalized() * 2 + Vec3{0, 0.5f, 0};
  truck().setPosition(near);
  say("recover");
  advance(4);
  EXPECT_FALSE(levelEnded());
  EXPECT_TRUE(endsTouched().empty()) << endsTouched().front();
  EXPECT_LT(flatDistance(truck().position(), way[n - 1]),
            flatDistance(near, way[n - 1]) + world_test::flatDistance(way[n - 2], way[n - 1]) + 2);
  EXPECT_EQ(say("get pref UnlockLevel0"), "0\n") << "not recorded as done";
  // The level's end is still there for the rig that drives into it.
  say("set position " + truck().path() + " " + std::to_string(way[n - 1].x) + " 0.5 " +
      std::to_string(way[n - 1].z));
  advance(1);
  EXPECT_FALSE(endsTouched().empty()) << "the finish stands at the route's last point";
}

// Every point of every route that a recover can choose: the rig put there by a recover overlaps
// no volume that ends the level (a finish or a fail volume), neither the truck nor its trailer.
TEST_F(RigRecoveryTest, NoPointARecoverChoosesLiesInAFinishOrFailVolume) {
  struct Scene {
    std::vector<std::string> start;
  };
  const Scene scenes[] = {
      {{"set pref Modes 1", "set static LevelSelection.LevelNo 0", "load scene_night"}},
      {{"set static LevelSelection_Parking.LevelNo 0", "load scenenightParking"}},
  };
  int checked = 0;
  for (const Scene& s : scenes) {
    restart(true);
    for (const auto& line : s.start) say(line);
    ASSERT_TRUE(waitForControls(60));
    // Every route of the scene, its level switched on alone (an off-road stage by its key).
    std::vector<Route*> routes;
    engine->activeScene()->forEachObject([&](SceneObject& o) {
      if (auto* r = o.get<Route>()) routes.push_back(r);
    });
    std::vector<SceneObject*> roots;
    for (Route* r : routes) roots.push_back(r->object());
    for (Route* r : routes) {
      SCOPED_TRACE(r->object()->path());
      for (SceneObject* o : roots) o->setActive(o == r->object());
      for (SceneObject* p = r->object()->parent(); p; p = p->parent()) p->setActive(true);
      if (!r->stageKey.empty()) engine->prefs().setInt(r->stageKey, r->stage);
      ASSERT_EQ(&route(), r);
      const std::vector<Vec3> way = r->points;
      std::vector<std::size_t> chosen;
      for (std::size_t i = 0; i < way.size(); ++i) {
        const std::size_t k = *RigRecovery::pointFor(way, way[i], i + 1);
        if (chosen.empty() || chosen.back() != k) chosen.push_back(k);
      }
      for (std::size_t k : chosen) {
        truck().setPosition(way[k] + Vec3{0, 0.5f, 0});
        say("recover");
        engine->physics().step(0.02);
        for (const auto& v : endsTouched()) ADD_FAILURE() << "point " << k << " lies in " << v;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 200);
}

}  // namespace
}  // namespace nh
