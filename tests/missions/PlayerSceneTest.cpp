// The truck's triggers and the rule zones on the real mission scene: the volumes are where the
// levels need them, and a level driven to its ending volume ends as the course of events says.
#include <set>

#include "GameFixture.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection.h"
#include "frontend/LevelSelectionM3.h"
#include "missions/GameManager.h"
#include "missions/Player.h"
#include "platform/components/Animator.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Collider.h"
#include "platform/components/MeshRenderer.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/WaypointFollower.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

// Loads the real night mission scene for a chosen mode and level, then checks where the trigger
// volumes are and what entering them leads to. Each test calls `start()`, advances game time until
// the truck is placed or handed over, sends the truck's entry straight to the engine, and compares
// the state just before and just after the expected moment. No driving or collision is involved,
// so the results depend on the scene's objects, the saved preferences and the clock.
class PlayerSceneTest : public GameFixture {
 protected:
  // The preferences and statics are set before the load, so the scene starts with them. Both level
  // selections get the same number, whichever the mode uses, and truck index 0 matches `Player[0]`
  // in `truck()`.
  void start(int mode, int level = 0) {
    prefs().setInt(keys::Modes, mode);
    LevelSelection::LevelNo = level;
    LevelSelectionM3::LevelNo = level;
    Garage::_index = 0;
    load("scene_night");
  }
  // Looked up afresh at each call, so it follows a scene reload. A reference kept across `start()`
  // would still point into the previous scene. The scene must hold a manager, as the result is
  // dereferenced unchecked.
  GameManager& game() const { return *behaviour<GameManager>(); }
  SceneObject& truck() const { return *game().Player[0]; }
  // The first object under `root` (itself included) carrying `tag`.
  static SceneObject* tagged(SceneObject* root, const std::string& tag) {
    // Depth first, parent before children, with an exact tag match. Inactive objects are found
    // too, so callers that need a live volume check `on()` as well.
    if (root->compareTag(tag)) return root;
    for (const auto& c : root->children()) {
      if (SceneObject* t = tagged(c.get(), tag)) return t;
    }
    return nullptr;
  }
  void enter(SceneObject& v) { engine->triggerEnter(v, truck()); }
  // Null counts as off, and so does an object whose own flag is set but whose parent is inactive.
  static bool on(const SceneObject* o) { return o && o->activeInHierarchy(); }
};

TEST_F(PlayerSceneTest, EveryTaggedVolumeIsABoxTrigger) {
  const std::set<std::string> volumeTags = {
      "Fail",        "Finish",       "FinishM3",    "Camview_L3",     "cam_restrntview",
      "oilrefinary", "L6_fillpoint", "L7_dooropen", "L9_Cam_Midview", "test",
      "Leftindi",    "Righttindi",   "L1Anim",      "TrafficSignal",  "Stop",
      "DL",          "Okay1",        "Tunnel0",     "SpeedLimit"};
  start(99);
  std::set<std::string> seen;
  int zones = 0;
  engine->activeScene()->forEachObject([&](SceneObject& o) {
    // Zones are recognised by their behaviour's class, not by tag, so one object can be both a
    // zone and a tagged rule volume.
    const bool zone = o.getByClass("LeftIndicator") || o.getByClass("RightIndicator") ||
                      o.getByClass("traffic") || o.getByClass("Chakpoint");
    const bool rule = volumeTags.count(o.tag()) || o.tag().starts_with("FinishOffroad");
    if (!rule && !zone) return;
    SCOPED_TRACE(o.path());
    auto* box = o.get<BoxCollider>();
    // Inside the lambda a failed ASSERT leaves only this object's check; the walk goes on to the
    // next object.
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    if (rule) seen.insert(o.tag());
    zones += zone;
    if (o.tag() == "DL") {
      ASSERT_NE(o.child(0), nullptr);
      EXPECT_NE(o.child(0)->get<MeshRenderer>(), nullptr);
    }
    if (o.tag() == "Okay1") {
      EXPECT_NE(o.get<WaypointFollower>(), nullptr);
      EXPECT_NE(o.get<AudioSource>(), nullptr);
      ASSERT_NE(o.child(0), nullptr);
      EXPECT_NE(o.child(0)->get<Animator>(), nullptr);
    }
  });
  // Without this pass a tag absent from the scene would go unnoticed, since the walk checks only
  // what it finds.
  for (const auto& tag : volumeTags) EXPECT_TRUE(seen.count(tag)) << "no volume tagged " << tag;
  EXPECT_GE(zones, 10);
}

TEST_F(PlayerSceneTest, OffroadFinishesAreTheManagersTriggersInStageOrder) {
  start(keys::kModeOffroad);
  const auto& trig = game().trigger;
  ASSERT_GE(trig.size(), 10u);
  // The first tag has no number, so the suffix runs one behind k: k = 1 is "FinishOffroad", k = 10
  // is `trig[9]` with "FinishOffroad9".
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(trig[static_cast<std::size_t>(k - 1)]->tag(),
              k == 1 ? std::string("FinishOffroad") : "FinishOffroad" + std::to_string(k - 1));
  }
  // The loop stops at suffix 9; the eleventh finish is looked for among the siblings of the first.
  SceneObject* route = trig[0]->parent();
  EXPECT_NE(tagged(route, "FinishOffroad10"), nullptr);
}

TEST_F(PlayerSceneTest, OffroadStageEndSavesTheNextStageAndTheRouteGoesOn) {
  struct Case {
    int stage;  // saved before the load
    int next;   // saved by the stage's finish volume
  } cases[] = {
      {0, 1},    // the first stage
      {3, 4},    // an AdsLoading1 stage
      {10, 11},  // the last: the next start goes back to stage 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    restart(true);
    prefs().setInt(keys::TotalCash, 0);
    prefs().setInt(keys::LevelOkay, c.stage);
    start(keys::kModeOffroad);
    advance(1.1);  // the stage placement
    ASSERT_TRUE(on(&truck()));
    const std::string tag =
        c.stage == 0 ? std::string("FinishOffroad") : "FinishOffroad" + std::to_string(c.stage);
    SceneObject* finish = tagged(game().Offroad, tag);
    ASSERT_NE(finish, nullptr);
    ASSERT_TRUE(on(finish));
    enter(*finish);
    // The next stage is saved on entry, well before the scene reloads.
    EXPECT_EQ(prefs().getInt(keys::LevelOkay), c.next);
    // Empties the log of the load made by `start()`, so that only a reload caused by the finish is
    // counted below.
    events("scene-load");
    advance(14.8);
    EXPECT_TRUE(events("scene-load").empty());
    advance(0.3);
    // The reload falls between 14.8 and 15.1 s after the entry, and happens once.
    EXPECT_EQ(events("scene-load").size(), 1u);
    EXPECT_EQ(prefs().getInt(keys::TotalCash), 500);
    advance(1.1);  // the next stage's placement
    // Stage 10 saves 11, which has no placement of its own: the truck must stand at `Pos1[0]`.
    const int stage = c.next == 11 ? 0 : c.next;
    EXPECT_LT(Vec3::distance(truck().position(),
                             game().Pos1[static_cast<std::size_t>(stage)]->position()),
              1e-3f);
  }
}

TEST_F(PlayerSceneTest, CityLevelsEndAtTheirEndingVolume) {
  struct Case {
    int level;
    const char* tag;
    double handOver;  // seconds after load: the truck has the control
    double course;    // seconds from the entry to the completion
  } cases[] = {
      {1, "Finish", 27, 12},                                      // the loading yard
      {3, "Finish", 15, 12},                                      // the diner
      {4, "oilrefinary", 15, 24.5},                               // the refinery run
      {5, "L6_fillpoint", 13.3, 25}, {9, "oilrefinary", 21, 17},  // muted completion
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    restart(true);
    prefs().setInt(keys::Music, keys::kMusicOn);
    start(keys::kModeCity, c.level);
    // Half a second of margin past the hand-over; the active `ui` confirms it.
    advance(c.handOver + 0.5);
    ASSERT_TRUE(on(game().ui));
    SceneObject* ending = tagged(game().Level[static_cast<std::size_t>(c.level)], c.tag);
    ASSERT_NE(ending, nullptr);
    enter(*ending);
    // Brackets the completion by 0.1 s each side: for level 4 the panel is still hidden at 24.4 s
    // and shown at 24.6 s.
    advance(c.course - 0.1);
    EXPECT_FALSE(on(game().Panels_[GameManager::kCompletePanel]));
    advance(0.2);
    EXPECT_TRUE(on(game().Panels_[GameManager::kCompletePanel]));
    EXPECT_EQ(prefs().getInt(keys::numbered(keys::UnlockLevelPrefix, c.level)), 1);
    // Levels 4 and 9 share the tag "oilrefinary", yet only level 9 ends muted.
    EXPECT_EQ(engine->listenerVolume(), c.level == 9 ? 0.0f : 1.0f);
  }
}

TEST_F(PlayerSceneTest, MutedRefineryCompletionIsUndoneByTheNextMissionStart) {
  prefs().setInt(keys::Music, keys::kMusicOn);
  start(keys::kModeCity, 9);
  advance(21.5);
  enter(*tagged(game().Level[9], "oilrefinary"));
  advance(17.1);
  ASSERT_EQ(engine->listenerVolume(), 0);
  // There is no `restart()` in between, so the muted volume is still in force when the scene loads
  // again.
  start(keys::kModeCity, 9);  // the replay
  EXPECT_EQ(engine->listenerVolume(), 1);
}

TEST_F(PlayerSceneTest, LessonTwoCutsceneEndsInTheLesson) {
  start(keys::kModeSchool, 2);
  SceneObject* cut = game().m3_CutScenes[2];
  ASSERT_NE(cut->getByClass("L3Cutscenee"), nullptr);
  // The cutscene gives way between 19.4 and 19.6 s: truck and chase camera come on, and the
  // cutscene object goes off.
  advance(19.4);
  EXPECT_FALSE(on(&truck()));
  EXPECT_FALSE(on(game().brexcam));
  advance(0.2);
  EXPECT_TRUE(on(&truck()));
  EXPECT_TRUE(on(game().brexcam));
  EXPECT_FALSE(on(cut));
}

TEST_F(PlayerSceneTest, SchoolSpeedLessonFailsAboveThirtyNine) {
  start(keys::kModeSchool, 4);
  advance(1.1);
  ASSERT_TRUE(on(&truck()));
  SceneObject* zone = tagged(game().levelM3[4], "SpeedLimit");
  ASSERT_NE(zone, nullptr);
  // The override stands in for driving at 45, above the limit of 39; the failed panel is then due
  // about 4 s after the entry.
  truck().get<VehicleController>()->setSpeedOverride(45);
  enter(*zone);
  advance(3.9);
  EXPECT_FALSE(on(game().Panels_[GameManager::kFailedPanel]));
  advance(0.2);
  EXPECT_TRUE(on(game().Panels_[GameManager::kFailedPanel]));
}

TEST_F(PlayerSceneTest, LessonIndicatorZoneRewardsTheRightSide) {
  start(keys::kModeSchool, 0);
  advance(1.1);
  SceneObject* zone = nullptr;
  engine->activeScene()->forEachObject([&](SceneObject& o) {
    // Takes the first left zone that is active, passing over those under inactive parents.
    if (!zone && o.getByClass("LeftIndicator") && o.activeInHierarchy()) zone = &o;
  });
  ASSERT_NE(zone, nullptr);
  // The indicator must be set before the entry for the zone to find the correct side signalled.
  truck().get<VehicleController>()->setIndicator(Indicator::Left);
  enter(*zone);
  advance(0.6);
  EXPECT_TRUE(on(game().addition));
  // Leaving the zone also switches the truck's indicator off.
  engine->triggerExit(*zone, truck());
  EXPECT_EQ(truck().get<VehicleController>()->indicator(), Indicator::Off);
}

}  // namespace
}  // namespace nh
