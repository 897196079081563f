// Scene start of the mission scene: mode dispatch, the off-road stages, the city start, music,
// far clip, the camera glide, and the scene data the set-ups rely on.
#include "GameManagerFixture.h"
#include "missions/Player.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Button.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/Text.h"
#include "platform/kits/VehicleController.h"

namespace nh {

using GameManagerSetup = GameManagerFixture;

// The scene gives what the set-ups take for granted.
TEST_F(GameManagerSetup, SceneDataHasTheDefaultStatesTheSetUpsExpect) {
  // Mode 3 matches none of the set-ups, so the checks below read the active flags the scene was
  // authored with, not what a set-up has already switched.
  prefs().setInt(keys::Modes, 3);  // no mode: the scene as authored
  loadMission();
  GameManager& g = gm();
  EXPECT_EQ(errorsText(), "");
  EXPECT_FALSE(g.ui->activeSelf());
  EXPECT_FALSE(g.brexcam->activeSelf());
  ASSERT_EQ(g.Player.size(), 5u);
  for (SceneObject* t : g.Player) {
    SCOPED_TRACE(t->path());
    EXPECT_FALSE(t->activeSelf());
    EXPECT_EQ(t->tag(), "Player");
    EXPECT_NE(t->get<Rigidbody>(), nullptr);
    EXPECT_NE(t->get<VehicleController>(), nullptr);
    // Four is the least the tests need: child 1 is the finish object checked next, and the camera
    // glide heads for children 2 and 3, so a shorter truck would break that indexing.
    ASSERT_GE(t->childCount(), 4u);
    EXPECT_NE(t->child(1)->get<AudioSource>(), nullptr) << "finish object";
    Player* p = t->get<Player>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Game, &g);
  }
  for (SceneObject* t : g.Trailer) {
    EXPECT_FALSE(t->activeSelf());
    EXPECT_NE(t->get<ConfigurableJoint>(), nullptr);
  }
  // The intro objects that are only ever deactivated: on, under their level's inactive root.
  std::vector<SceneObject*> introOnly = {
      g.Assets[1],  g.Assets[2],  g.Assets[7],  g.Assets[16], g.Assets[28],
      g.Assets[29], g.Assets[32], g.Assets[35], g.Assets[45], g.Level[5]->child(0)};
  // Own flag on but hidden in the hierarchy means that an inactive ancestor alone holds the object
  // back. Activating the level root then shows it without a separate call.
  for (SceneObject* o : introOnly) {
    SCOPED_TRACE(o->path());
    EXPECT_TRUE(o->activeSelf());
    EXPECT_FALSE(o->activeInHierarchy());
    bool underLevel = false;
    // The climb starts at the parent, so an object that is itself a level root does not pass as
    // lying under one.
    for (SceneObject* p = o->parent(); p; p = p->parent()) {
      underLevel |= std::find(g.Level.begin(), g.Level.end(), p) != g.Level.end();
    }
    EXPECT_TRUE(underLevel);
  }
}

TEST_F(GameManagerSetup, OffroadStartResumesAtTheSavedStage) {
  struct Row {
    const char* what;
    bool modesKey;  // false: "Modes" missing
    int saved;      // "LevelOkay"; -1 missing
    int stage;      // where the truck starts
  };
  const std::vector<Row> rows = {
      {"\"Modes\" missing, no stage saved", false, -1, 0},
      {"stage 0 saved", true, 0, 0},
      {"stage 5 saved", true, 5, 5},
      {"stage 10 saved", true, 10, 10},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    restart(true);
    // A choice other than 0 makes the later comparison with Player[1] fail if the set-up ignores
    // the garage and takes the first truck.
    Garage::_index = 1;
    if (r.modesKey) prefs().setInt(keys::Modes, keys::kModeOffroad);
    if (r.saved >= 0) prefs().setInt(keys::LevelOkay, r.saved);
    loadMission();
    GameManager& g = gm();
    EXPECT_TRUE(on(g.Offroad));
    EXPECT_FALSE(on(g.city00));
    for (int k = 0; k < 10; ++k) {
      // Only the trigger just before the starting stage is off. Stage 5 switches off trigger 4,
      // stage 10 trigger 9, and stage 0 gives -1, which matches no index, so all ten stay on.
      EXPECT_EQ(on(g.trigger[static_cast<std::size_t>(k)]), k != r.stage - 1) << "trigger " << k;
    }
    // Each row gives a time in seconds, a label, a probe, and the value expected before and after
    // that time. The city goes the other way from the rest: on until 1 s, then off.
    checkTimetable({
        {1, "truck", truck(), false, true},
        {1, "trailer 0", trailer(0), false, true},
        {1, "controls", field(&GameManager::ui), false, true},
        {1, "chase rig", field(&GameManager::brexcam), false, true},
        {1, "delivery effects Assets[10]", asset(10), false, true},
        {1, "city", field(&GameManager::city), true, false},
    });
    EXPECT_EQ(g.truck(), g.Player[1]);
    // The saved stage is used directly as the index, so stage 10 needs at least eleven entries in
    // both position lists.
    EXPECT_TRUE(standsAt(g.truck(), g.Pos1[static_cast<std::size_t>(r.stage)]));
    EXPECT_TRUE(standsAt(g.Trailer[0], g.pos_Triler1[static_cast<std::size_t>(r.stage)]));
    EXPECT_FALSE(on(g.Trailer[1])) << "trailer 1 is coupled, never placed off-road";
    // Both joints must hold the chosen truck's body, including that of trailer 1, which stays
    // inactive here.
    for (SceneObject* t : g.Trailer) {
      EXPECT_EQ(t->get<ConfigurableJoint>()->connectedBody, g.truck()->get<Rigidbody>());
    }
    EXPECT_EQ(g.LevelNO[0]->text, "") << "off-road keeps the scene's blank text";
    EXPECT_EQ(errorsText(), "");
  }
}

// Saved stage 11: the route was finished; it restarts at stage 0.
TEST_F(GameManagerSetup, OffroadRestartAfterTheLastStage) {
  startOffroad(keys::kOffroadRouteDone);
  GameManager& g = gm();
  // With the key gone, the next load behaves like the row with no stage saved and starts at stage
  // 0 again.
  EXPECT_FALSE(prefs().hasKey(keys::LevelOkay));
  EXPECT_TRUE(on(g.Assets[34]));
  for (SceneObject* t : g.trigger) EXPECT_TRUE(on(t));
  checkTimetable({
      {0.1, "truck placed at stage 0", truck(), false, true},
      {0.1, "controls", field(&GameManager::ui), false, true},
  });
  // Placed by the restart itself, before the 1-s placement places it there again.
  EXPECT_TRUE(standsAt(g.truck(), g.Pos1[0]));
  EXPECT_TRUE(standsAt(g.Trailer[0], g.pos_Triler1[0]));
  // The delivery effects come on at 1 s together with the regular placement, so once this row has
  // passed, the two position checks below see the second placement.
  checkTimetable({{1, "delivery effects Assets[10]", asset(10), false, true}});
  EXPECT_TRUE(standsAt(g.truck(), g.Pos1[0]));
  EXPECT_TRUE(standsAt(g.Trailer[0], g.pos_Triler1[0]));
}

TEST_F(GameManagerSetup, UnknownModeSetsUpNothing) {
  prefs().setInt(keys::Modes, 3);
  // Music off is what makes the music step visible: it shows button 1, whereas a missing key would
  // show button 0.
  prefs().setInt(keys::Tmusic, keys::kTmusicOff);
  loadMission();
  GameManager& g = gm();
  EXPECT_TRUE(g.Btn_Music[1]->activeSelf()) << "the music step still runs";
  // Twelve seconds lie beyond the latest city set-up step tested here, the level root at 8 s, so a
  // set-up that had started by mistake would show up in the checks below.
  advanceTo(12);
  EXPECT_FALSE(on(g.Offroad));
  EXPECT_FALSE(on(g.Panels_[GameManager::kLoadingPanel]));
  EXPECT_FALSE(on(g.ui));
  EXPECT_FALSE(on(g.truck()));
  for (SceneObject* l : g.Level) EXPECT_FALSE(on(l));
  for (SceneObject* l : g.levelM3) EXPECT_FALSE(on(l));
  EXPECT_EQ(g.runningSequences(), 0);
  EXPECT_EQ(events("scene-load").size(), 1u) << "only the load itself";
}

TEST_F(GameManagerSetup, CityStartShowsLoadingAndForLaterLevelsAnInterstitialOverlay) {
  struct Row {
    int level;
    bool waitOverlay;  // the interstitial's overlay, 0..5 s
  };
  // Index 0 is the one case without the overlay, index 1 is the first with it, and 9 checks that
  // it holds for a much later level.
  for (const Row& r : {Row{0, false}, Row{1, true}, Row{9, true}}) {
    SCOPED_TRACE("city level index " + std::to_string(r.level));
    restart();
    startCity(r.level);
    GameManager& g = gm();
    EXPECT_FALSE(on(g.Offroad));
    EXPECT_FALSE(on(g.trafficc));
    EXPECT_TRUE(on(g.city));
    EXPECT_FALSE(chaseAnimator()(g));
    // The display counts from 1 while the index counts from 0, so index 9 must read "10".
    EXPECT_EQ(g.LevelNO[0]->text, std::to_string(r.level + 1));
    EXPECT_EQ(g.LevelNO[1]->text, std::to_string(r.level + 1));
    for (SceneObject* t : g.Trailer) {
      EXPECT_EQ(t->get<ConfigurableJoint>()->connectedBody, g.truck()->get<Rigidbody>());
    }
    EXPECT_EQ(on(g.Panels_[GameManager::kWaitPanel]), r.waitOverlay);
    // For level 0 the overlay row expects false on both sides of 5 s, which proves that it stays
    // off instead of merely ending on time.
    checkTimetable({
        {5, "wait overlay", panel(GameManager::kWaitPanel), r.waitOverlay, false},
        {8, "loading panel", panel(GameManager::kLoadingPanel), true, false},
        {8, "level root", element(&GameManager::Level, r.level), false, true},
    });
    EXPECT_FALSE(g.listner0->get<AudioListener>()->enabled());
  }
}

TEST_F(GameManagerSetup, InGameMusicSwitchAtStart) {
  struct Row {
    const char* what;
    int tmusic;  // -1: key missing
    bool onButton, offButton;
  };
  const std::vector<Row> rows = {
      {"\"Tmusic\" 5: track on", keys::kTmusicOn, true, false},
      {"\"Tmusic\" 6: controls swapped", keys::kTmusicOff, false, true},
      {"\"Tmusic\" missing", -1, true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    restart(true);
    // The manager has to be in place before the city starts, because the music step runs during
    // the load. If none can be placed, the playback count is skipped and only the buttons are
    // checked.
    const bool withMusic = placeManager("SoundManager") != nullptr;
    if (r.tmusic >= 0) prefs().setInt(keys::Tmusic, r.tmusic);
    startCity(0);
    if (withMusic) {
      // A missing key differs from a stored "on": button 0 shows in both cases, but playback is
      // expected only when the value is really stored.
      EXPECT_EQ(eventsAbout("audio-play", "/SoundManagerObject"),
                r.tmusic == keys::kTmusicOn ? 1u : 0u);
    }
    // The buttons sit in the driving controls, which come later; their own switches tell.
    EXPECT_EQ(gm().Btn_Music[0]->activeSelf(), r.onButton);
    EXPECT_EQ(gm().Btn_Music[1]->activeSelf(), r.offButton);
  }
}

TEST_F(GameManagerSetup, FarClipByCameraDistanceClass) {
  struct Row {
    int camfar;
    float farClip;
  };
  // 500 is the scene's own distance, kept for a class outside 0..2.
  for (const Row& r : {Row{0, 100}, Row{1, 180}, Row{2, 280}, Row{7, 500}}) {
    SCOPED_TRACE("camfar " + std::to_string(r.camfar));
    restart();
    // The distance class must be set before the start, which is when the far clip is taken from
    // it.
    loadingscene1::camfar = r.camfar;
    startOffroad();
    EXPECT_FLOAT_EQ(gm().myCamera->farClip, r.farClip);
  }
}

// The glide pulls the camera a share of the way each frame: toward child 2, then child 3.
TEST_F(GameManagerSetup, CameraGlideTowardTheTrucksViews) {
  struct Row {
    const char* what;
    bool cam0, cam1;
  };
  const std::vector<Row> rows = {{"toward child 2", true, false},
                                 {"toward child 3", false, true},
                                 {"both: child 2 first, child 3 last", true, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    restart();
    startOffroad();
    // The truck is placed at 1 s, so at 1.5 s its views are where the glide will find them.
    advanceTo(1.5);
    GameManager& g = gm();
    SceneObject* cam = g.myCamera->object();
    if (r.cam0) g.CamMOve0();
    if (r.cam1) g.CamMOve01();
    // The calls above only arm the glide. The pose is taken before the next frame, so it is the
    // exact starting point of the expected step.
    const Vec3 from = cam->position();
    const Quat turnFrom = cam->rotation();
    advance(1.0 / 60);
    // At 60 frames a second the share is 0.3 / 60 = 0.005, so one frame covers half a percent of
    // the remaining way.
    const float t = static_cast<float>(engine->time().deltaTime) * 0.3f;
    Vec3 want = from;
    Quat turn = turnFrom;
    for (int c : {2, 3}) {
      if ((c == 2 && !r.cam0) || (c == 3 && !r.cam1)) continue;
      // With both glides on, the second step starts from the result of the first, so swapping the
      // children would give a slightly different pose.
      want = lerp(want, g.truck()->child(static_cast<std::size_t>(c))->position(), t);
      turn = slerp(turn, g.truck()->child(static_cast<std::size_t>(c))->rotation(), t);
    }
    const Vec3 got = cam->position();
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.z, want.z, 1e-3);
    EXPECT_TRUE(Quat::approxEqual(cam->rotation(), turn, 1e-4f));
    // Without this, a camera already at its target would pass the comparison while standing still.
    // At a share of 0.005 the view must be more than 2 units away.
    EXPECT_GT((got - from).length(), 0.01f) << "it moved";
  }
}

TEST_F(GameManagerSetup, HornAndMusicControls) {
  startCity(0);
  GameManager& g = gm();
  auto* horn = at("/Canvas/DrivingControls/HornButton").get<Button>();
  // The horn sounds only while the button is held, so press and release are checked separately.
  horn->press();
  EXPECT_TRUE(g.HornTruck->isPlaying());
  horn->release();
  EXPECT_FALSE(g.HornTruck->isPlaying());

  g.Btn_Music[0]->get<Button>()->click();  // music off
  EXPECT_EQ(prefs().getInt(keys::Tmusic), keys::kTmusicOff);
  EXPECT_FALSE(g.Btn_Music[0]->activeSelf());
  EXPECT_TRUE(g.Btn_Music[1]->activeSelf());
  g.Btn_Music[1]->get<Button>()->click();  // and on again
  EXPECT_EQ(prefs().getInt(keys::Tmusic), keys::kTmusicOn);
  EXPECT_TRUE(g.Btn_Music[0]->activeSelf());
  EXPECT_FALSE(g.Btn_Music[1]->activeSelf());
}

TEST_F(GameManagerSetup, MainPartComesThreeSecondsAfterMOdeOn) {
  startCity(0);
  gm().startSequence("MOdeOn");
  checkTimetable({{3, "main part", field(&GameManager::main_Part), false, true}});
}

}  // namespace nh

namespace nh {

// A scene that fills in nothing: every step and operation skips what is missing, nothing crashes.
TEST_F(GameManagerSetup, EveryOperationSkipsMissingSceneReferences) {
  // Starting with full data first leaves delayed steps pending, such as the level root at 8 s, and
  // these then run into the emptied lists as well.
  startCity(0);
  GameManager& g = gm();
  for (auto v : {&GameManager::Level, &GameManager::levelM3, &GameManager::Pos,
                 &GameManager::pos_Triler, &GameManager::Pos1, &GameManager::Pos2,
                 &GameManager::pos_Triler1, &GameManager::pos_Triler2, &GameManager::Player,
                 &GameManager::Trailer, &GameManager::Assets, &GameManager::Panels_,
                 &GameManager::Post_Extra, &GameManager::Btn_Music, &GameManager::trigger,
                 &GameManager::insts, &GameManager::offraod_Inst, &GameManager::m3_CutScenes}) {
    (g.*v).clear();
  }
  g.LevelNO.clear();
  g.director.clear();
  g.HornTruck = nullptr;
  g.myCamera = nullptr;
  for (auto p :
       {&GameManager::brexcam, &GameManager::listner0, &GameManager::Offroad, &GameManager::city,
        &GameManager::ui, &GameManager::trafficc, &GameManager::main_Part, &GameManager::city00,
        &GameManager::m3_SB, &GameManager::mobile_Drag}) {
    g.*p = nullptr;
  }
  // Both glides are armed with no camera and no truck, so the frames advanced below have to cope
  // with that too.
  g.CamMOve0();
  g.CamMOve01();
  for (int mode : {0, 1, 2}) {
    prefs().setInt(keys::Modes, mode);
    // Mode 0 gets 11, the value of a finished route, so that its restart is covered; the other
    // modes get an ordinary 4.
    prefs().setInt(keys::LevelOkay, mode == 0 ? 11 : 4);
    g.start();
  }
  for (int level = 0; level <= 10; ++level) {
    LevelSelection::LevelNo = level;
    g.DelayInst();  // starts each level's intro on the empty data
  }
  for (const auto& s : g.classInfo().sequences) g.startSequence(s.name);
  for (const auto& op : g.classInfo().ops) {
    // DelayInst has already run once for each level above, so it is left out here. The other
    // operations get a default argument.
    if (op.name != "DelayInst") op.call(g, OpArg{});
  }
  advance(60);  // every intro, lesson and navigation delay runs out (a scene load included)
  // Skipped, not failed: no error line, and the run goes on in a scene of the build list.
  EXPECT_EQ(errorsText(), "");
  ASSERT_NE(engine->activeScene(), nullptr);
  EXPECT_GE(engine->activeScene()->buildIndex(), 0);
  // A sequence waiting for an object that is gone would still be alive after the 60 s.
  EXPECT_EQ(engine->liveSequences(), 0u);
}

}  // namespace nh
