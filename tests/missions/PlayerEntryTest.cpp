// The truck's trigger entry: level ends, fails, camera views and off-road stage ends, each with
// its course of events in game time from the entry.
#include <map>

#include "MissionFixture.h"

namespace nh {
namespace {

class PlayerEntryTest : public MissionFixture {
 protected:
  // What a volume may change: every object's own active flag, the brake, the saved values.
  std::map<std::string, bool> snapshot() const {
    std::map<std::string, bool> s;
    engine->activeScene()->forEachObject(
        [&s](SceneObject& o) { s[o.path()] = o.activeSelf() && !o.destroyed(); });
    return s;
  }
};

TEST_F(PlayerEntryTest, TagsOutsideTheTableChangeNothing) {
  const char* tags[] = {
      "fail",             // a table tag in lower case
      "FINISH",           // in upper case
      "finishOffroad",    // one letter's case off
      "FinishOffroad11",  // past the last stage
      "Test",             // capitalised "test"
      " DL",              // leading space
      "Untagged",         // the default tag
  };
  for (const char* tag : tags) {
    SCOPED_TRACE(tag);
    SceneObject& v = volume(tag);
    const auto before = snapshot();
    const double t0 = now();
    enter(v);
    advanceTo(t0 + 30);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FLOAT_EQ(body->drag, 0.01f);
    EXPECT_FALSE(prefs().hasKey(keys::LevelOkay));
    EXPECT_FALSE(reloaded());
    EXPECT_EQ(player->runningSequences(), 0);
  }
}

TEST_F(PlayerEntryTest, FailBrakesHardAndShowsTheFailedPanelAgainFourSecondsLater) {
  SceneObject& fail = volume("Fail");
  panel(GameManager::kWaitPanel)->setActive(true);
  const double t0 = now();
  enter(fail);
  EXPECT_FLOAT_EQ(body->drag, 20);
  EXPECT_FALSE(on(game->ui));
  EXPECT_TRUE(on(panel(GameManager::kFailedPanel)));
  panel(GameManager::kFailedPanel)->setActive(false);  // to see FailDelay show it again
  expectCourse(t0, {{4, "wait overlay hidden, failed panel shown", [&] {
                       return !on(panel(GameManager::kWaitPanel)) &&
                              on(panel(GameManager::kFailedPanel));
                     }}});
  EXPECT_FALSE(fail.destroyed());
}

TEST_F(PlayerEntryTest, SecondFailEntryIsDroppedByTheFirstFailDelay) {
  SceneObject& fail = volume("Fail");
  const double t0 = now();
  enter(fail);
  advanceTo(t0 + 1);
  leave(fail);
  body->drag = 0.01f;
  enter(fail);
  EXPECT_FLOAT_EQ(body->drag, 20);  // the volume stays and brakes again
  advanceTo(t0 + 4 + kMargin);
  EXPECT_FALSE(player->hasDelayedCall("FailDelay"));
  panel(GameManager::kWaitPanel)->setActive(true);
  advanceTo(t0 + 6);
  EXPECT_TRUE(on(panel(GameManager::kWaitPanel)));  // the second FailDelay never ran
}

TEST_F(PlayerEntryTest, FinishWithinTwoSecondsOfFailDropsTheFailDelayAndStillCompletes) {
  SceneObject& fail = volume("Fail");
  SceneObject& finish = volume("Finish");
  enter(fail);
  advance(1);
  const double t0 = now();
  panel(GameManager::kWaitPanel)->setActive(true);
  enter(finish);
  advanceTo(t0 + 2 + kMargin);  // FinishCamDelay ran at 3 s after the fail
  EXPECT_FALSE(player->hasDelayedCall("FailDelay"));
  advanceTo(t0 + 5);
  EXPECT_TRUE(on(panel(GameManager::kWaitPanel)));    // FailDelay never hid it
  EXPECT_TRUE(on(panel(GameManager::kFailedPanel)));  // shown at the fail, stays
  expectCourse(t0,
               {{12, "level complete", [&] { return on(panel(GameManager::kCompletePanel)); }}});
}

TEST_F(PlayerEntryTest, FinishAndSchoolFinishRunTheirCourse) {
  struct Case {
    const char* tag;
    int completePanel;
    std::string unlockKey;  // of city level 3 or lesson 1
  } cases[] = {
      {"Finish", GameManager::kCompletePanel, "UnlockLevel3"},            // city level end
      {"FinishM3", GameManager::kLessonCompletePanel, "UnlockLevelM31"},  // school lesson end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    rebuild(3, 1);
    SceneObject& v = volume(c.tag);
    SceneObject* finishCam = truck->child(0);
    SceneObject* finishItem = truck->child(1);
    const double t0 = now();
    enter(v);
    EXPECT_FLOAT_EQ(body->drag, 12);
    EXPECT_FALSE(on(game->ui));
    EXPECT_TRUE(on(asset(43)));
    EXPECT_TRUE(on(finishItem));
    EXPECT_TRUE(v.destroyed());
    expectCourse(
        t0, {
                {2, "finish camera in place of the chase rig",
                 [&] { return on(finishCam) && !on(game->brexcam); }},
                {12, "completion",
                 [&] { return on(panel(c.completePanel)) && prefs().getInt(c.unlockKey) == 1; }},
            });
    EXPECT_EQ(player->runningSequences(), 0);
  }
}

TEST_F(PlayerEntryTest, OilRefineryBranchesByCityLevel) {
  // L 4: a cutscene, then the level completes.
  rebuild(4);
  SceneObject* view = asset(4);
  double t0 = now();
  enter(volume("oilrefinary"));
  EXPECT_FLOAT_EQ(body->drag, 12);
  EXPECT_FALSE(on(game->brexcam));
  EXPECT_TRUE(on(asset(44)));
  EXPECT_FALSE(on(game->ui));
  EXPECT_TRUE(game->director[0]->enabled());
  EXPECT_FALSE(enabled<Camera>(view));
  expectCourse(
      t0, {
              {1, "rig at re-placement points 1 and 0", [&] { return truckAt(1) && trailerAt(0); }},
              {18, "overlay on, driving camera back",
               [&] { return on(panel(0)) && enabled<Camera>(view); }},
              {19.5, "overlay off, finish object", [&] { return !on(panel(0)) && on(asset(43)); }},
              {24.5, "level complete", [&] { return on(panel(1)); }},
          });

  // L 9: the rig is re-placed at once and the level completes with the sound muted.
  rebuild(9);
  t0 = now();
  enter(volume("oilrefinary"));
  EXPECT_TRUE(truckAt(4));
  EXPECT_TRUE(trailerAt(5));
  EXPECT_TRUE(game->director[0]->enabled());
  EXPECT_FALSE(enabled<Camera>(asset(4)));
  advanceTo(t0 + 2);
  EXPECT_TRUE(truckAt(4)) << "no re-placement at 1 s: the L 4 course must not run";
  expectCourse(t0, {{17, "muted completion",
                     [&] { return engine->listenerVolume() == 0 && on(panel(1)); }}});

  // Any other level: the control comes back after the cutscene.
  rebuild(2);
  asset(39)->setActive(true);
  t0 = now();
  enter(volume("oilrefinary"));
  expectCourse(t0, {
                       {1, "rig at 1 and 0", [&] { return truckAt(1) && trailerAt(0); }},
                       {18, "overlay on", [&] { return on(panel(0)); }},
                       {19.5, "control back at 4 and 5",
                        [&] {
                          return on(game->ui) && body->drag == 0.01f &&
                                 !game->director[0]->enabled() && truckAt(4) && trailerAt(5) &&
                                 on(asset(38)) && !on(asset(39)) && enabled<Camera>(asset(4)) &&
                                 !on(panel(0));
                        }},
                   });
  advance(10);
  EXPECT_FALSE(on(panel(1)));  // no completion
  EXPECT_EQ(engine->listenerVolume(), 1);
}

TEST_F(PlayerEntryTest, FillPointRunsTwoCutscenesThenCompletes) {
  rebuild(6);
  SceneObject& v = volume("L6_fillpoint");
  const double t0 = now();
  enter(v);
  EXPECT_TRUE(truckAt(2));
  EXPECT_TRUE(trailerAt(3));
  EXPECT_TRUE(on(asset(22)));
  EXPECT_FALSE(enabled<Camera>(asset(4)));
  EXPECT_FALSE(on(game->brexcam));
  EXPECT_FALSE(on(game->ui));
  EXPECT_TRUE(v.destroyed());
  expectCourse(t0,
               {
                   {8, "second cutscene",
                    [&] { return game->director[1]->enabled() && enabled<Animator>(asset(25)); }},
                   {19, "overlay", [&] { return on(panel(0)); }},
                   {20, "finish object", [&] { return on(asset(43)); }},
                   {25, "level complete", [&] { return on(panel(1)); }},
               });
}

TEST_F(PlayerEntryTest, CameraViewsGiveTheControlBack) {
  struct Case {
    const char* tag;
    int view;       // asset shown while the view lasts
    double length;  // seconds
  } cases[] = {
      {"Camview_L3", 12, 7},        // L 2's view
      {"cam_restrntview", 17, 15},  // L 3's restaurant view
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    rebuild();
    SceneObject& v = volume(c.tag);
    const double t0 = now();
    enter(v);
    EXPECT_FLOAT_EQ(body->drag, 12);
    EXPECT_FALSE(on(game->brexcam));
    EXPECT_FALSE(on(game->ui));
    EXPECT_TRUE(on(asset(c.view)));
    EXPECT_TRUE(v.destroyed());
    expectCourse(t0, {{c.length, "control back", [&] {
                         return !on(asset(c.view)) && on(game->ui) && on(game->brexcam) &&
                                body->drag == 0.01f;
                       }}});
  }
}

TEST_F(PlayerEntryTest, DoorOpensOnceAndDoorCloseIsStartedByName) {
  SceneObject& v = volume("L7_dooropen");
  enter(v);
  EXPECT_TRUE(enabled<Animator>(asset(27)));
  EXPECT_TRUE(v.destroyed());
  const double t0 = now();
  player->startSequence("DelayForDoorClose");
  expectCourse(t0, {{10, "door closed", [&] { return !enabled<Animator>(asset(27)); }}});
}

TEST_F(PlayerEntryTest, MidviewEnteredTwiceWithinThreeSecondsEndsThreeSecondsAfterTheFirst) {
  SceneObject& v = volume("L9_Cam_Midview");
  const double t0 = now();
  enter(v);
  EXPECT_TRUE(on(asset(33)));
  advanceTo(t0 + 1.5);
  leave(v);
  enter(v);
  expectCourse(t0, {{3, "view hidden", [&] { return !on(asset(33)); }}});
  EXPECT_EQ(player->runningSequences(), 0);  // the second view was stopped with the first
  asset(33)->setActive(true);
  advanceTo(t0 + 5);
  EXPECT_TRUE(on(asset(33)));  // and never hides it at 4.5 s
  EXPECT_FALSE(v.destroyed());
}

TEST_F(PlayerEntryTest, L1AnimSlowsForTheCutsceneThenPromptsRight) {
  SceneObject& v = volume("L1Anim");
  const double t0 = now();
  enter(v);
  EXPECT_FLOAT_EQ(body->drag, 2);
  EXPECT_FALSE(on(asset(11)));
  EXPECT_TRUE(on(game->m3_CutScenes[0]));
  EXPECT_FALSE(on(game->brexcam));
  expectCourse(t0, {
                       {23, "cutscene over",
                        [&] {
                          return body->drag == 0.01f && on(asset(11)) &&
                                 !on(game->m3_CutScenes[0]) && on(game->brexcam);
                        }},
                       {25, "turn_right prompt", [&] { return plays("turn_right") == 1; }},
                   });
  EXPECT_FALSE(v.destroyed());
}

TEST_F(PlayerEntryTest, OffroadFinishesSaveTheStageAndReload) {
  struct Case {
    const char* tag;
    int stage;
    bool finishItem;  // child 1 of the truck shown
    bool late;        // AdsLoading1: glide toward child 3 and cash at 3 s
  } cases[] = {
      {"FinishOffroad", 1, true, false},    {"FinishOffroad1", 2, true, false},
      {"FinishOffroad2", 3, true, false},   {"FinishOffroad3", 4, true, true},
      {"FinishOffroad4", 5, true, false},   {"FinishOffroad5", 6, true, false},
      {"FinishOffroad6", 7, true, true},    {"FinishOffroad7", 8, false, false},
      {"FinishOffroad8", 9, false, false},  {"FinishOffroad9", 10, false, true},
      {"FinishOffroad10", 11, false, true},  // the last: the next start goes back to stage 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    rebuild();
    prefs().setInt(keys::TotalCash, 100);
    SceneObject& v = volume(c.tag);
    SceneObject* item = truck->child(1);
    const double t0 = now();
    enter(v);
    EXPECT_FALSE(v.activeSelf());
    EXPECT_EQ(prefs().getInt(keys::LevelOkay), c.stage);
    EXPECT_FALSE(on(game->ui));
    EXPECT_EQ(on(item), c.finishItem);
    EXPECT_TRUE(asset(10)->child(0)->activeSelf());
    EXPECT_FALSE(item->get<AudioSource>()->enabled());
    EXPECT_FLOAT_EQ(body->drag, 12);
    EXPECT_EQ(on(game->offraod_Inst[0]), !c.late);
    std::vector<Instant> course;
    if (c.late) {
      course.push_back({1, "delivery image", [&] { return on(game->m2_CompImg); }});
      course.push_back({3, "glide toward child 3, reward",
                        [&] { return game->Cam1 && prefs().getInt(keys::TotalCash) == 600; }});
    } else {
      course.push_back({1, "delivery image, glide toward child 2, reward", [&] {
                          return on(game->m2_CompImg) && game->Cam0 &&
                                 prefs().getInt(keys::TotalCash) == 600;
                        }});
    }
    course.push_back({10, "loading panel, brake off", [&] {
                        return on(panel(GameManager::kLoadingPanel)) && body->drag == 0.01f;
                      }});
    // The last row: the mission scene is reloaded, the objects above are gone after it.
    course.push_back({15, "reload", [&] { return reloaded(); }});
    expectCourse(t0, course);
    EXPECT_EQ(scene(), "scene_night");
    EXPECT_EQ(prefs().getInt(keys::TotalCash), 600);  // paid once
  }
}

TEST_F(PlayerEntryTest, TestVolumeReloadsAtOnceWithoutTheSavedStage) {
  prefs().setInt(keys::LevelOkay, 5);
  prefs().setInt(keys::TotalCash, 100);
  SceneObject& v = volume("test");
  enter(v);
  EXPECT_FALSE(v.activeSelf());
  EXPECT_FALSE(prefs().hasKey(keys::LevelOkay));
  EXPECT_FALSE(on(game->ui));
  EXPECT_FLOAT_EQ(body->drag, 12);
  EXPECT_TRUE(asset(10)->child(0)->activeSelf());
  EXPECT_FALSE(truck->child(1)->get<AudioSource>()->enabled());
  engine->flush();  // the end of the physics step that delivered the entry
  EXPECT_TRUE(reloaded()) << errorsText();
  EXPECT_EQ(prefs().getInt(keys::TotalCash), 100);
}

// The ad requests of the courses: the interstitial of every ending, and the bottom-left banner
// 9 s after a finish, shown when the memory flag is set and hidden otherwise.
TEST_F(PlayerEntryTest, AdRequestsComeAtTheirInstants) {
  struct Case {
    const char* tag;
    int city;
    int memoryMB;
    double interstitial;  // seconds from the entry
    const char* banner;   // banner request 9 s after the entry, or nullptr
  } cases[] = {
      {"Finish", 3, 4096, 2, "banner-create BottomLeft"},  // memory flag set: the rectangle
      {"FinishM3", 3, 3072, 2, "banner-hide BottomLeft"},  // memory flag clear: hidden
      {"oilrefinary", 4, 3072, 22.5, nullptr},             // after the refinery cutscene
      {"L6_fillpoint", 5, 3072, 23, nullptr},              // after the filling cutscene
      {"FinishOffroad", 0, 3072, 10, nullptr},             // with AdsLoading
      {"FinishOffroad3", 0, 3072, 10, nullptr},            // with AdsLoading1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    rebuildWithAds(c.memoryMB, c.city, 1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(AdManager::ram_ok, c.memoryMB > 3900);
    const double t0 = now();
    enter(volume(c.tag));
    std::vector<Instant> course{
        {c.interstitial, "interstitial", [&] { return logged("interstitial-show") == 1; }}};
    if (c.banner) course.push_back({9, c.banner, [&] { return logged(c.banner) == 1; }});
    expectCourse(t0, course);
    if (!c.banner) {
      EXPECT_EQ(logged("banner-"), 0);  // only the finishes touch the banner
    }
  }
}

// The off-road sequences are started by the names in a table, which the names test cannot read:
// every row must name a sequence the class registers.
TEST_F(PlayerEntryTest, EveryOffroadFinishNamesARegisteredSequence) {
  const ClassInfo* info = engine->registry().find("Player");
  ASSERT_NE(info, nullptr);
  for (const Player::OffroadFinish& row : Player::offroadFinishes()) {
    SCOPED_TRACE(std::string(row.tag));
    EXPECT_NE(info->sequence(row.sequence), nullptr) << row.sequence;
  }
}

}  // namespace
}  // namespace nh
