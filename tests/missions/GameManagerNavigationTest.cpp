// Level end, pause and navigation of the mission scene, with and without the persistent managers.
#include "GameManagerFixture.h"
#include "ads/AdManager.h"
#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "state/Services.h"

namespace nh {

class GameManagerNavigation : public GameManagerFixture {
 protected:
  // Scene loads since the last call, by name.
  std::vector<std::string> loads() { return events("scene-load"); }
  bool waitOverlay() { return on(gm().Panels_[GameManager::kWaitPanel]); }

  // Runs `op` now and checks that the scene `target` loads `delay` seconds later, not earlier.
  void expectLoadAfter(const std::function<void(GameManager&)>& op, double delay,
                       const std::string& target) {
    loads();
    op(gm());
    EXPECT_TRUE(waitOverlay()) << "at once";
    const double t0 = sinceLoad();
    advanceTo(t0 + delay - kEps);
    EXPECT_TRUE(loads().empty()) << "just before " << delay << " s";
    advanceTo(t0 + delay + kEps);
    EXPECT_EQ(loads(), std::vector<std::string>{"scene-load " + target});
    EXPECT_EQ(scene(), target);
  }
};

TEST_F(GameManagerNavigation, CompletionPaysAndUnlocksEachTime) {
  struct Row {
    const char* what;
    bool school;
    int level;
    std::string key;
    int panel;
  };
  const std::vector<Row> rows = {
      {"city level index 3", false, 3, "UnlockLevel3", GameManager::kCompletePanel},
      {"school level index 0", true, 0, "UnlockLevelM30", GameManager::kLessonCompletePanel},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    restart(true);
    prefs().setInt(keys::TotalCash, 1200);
    if (r.school) {
      startSchool(r.level);
    } else {
      startCity(r.level);
    }
    advanceTo(20);
    GameManager& g = gm();
    g.Puasegame();  // leaves a delayed call pending, which the completion drops
    auto complete = [&] { r.school ? g.GamecompleteM3() : g.Gamecomplete(); };
    complete();
    EXPECT_EQ(prefs().getInt(keys::TotalCash), 1700);
    EXPECT_EQ(prefs().getInt(r.key), 1);
    EXPECT_TRUE(on(g.Panels_[static_cast<std::size_t>(r.panel)]));
    EXPECT_FALSE(g.hasDelayedCall("AdsDelayOffPause"));
    EXPECT_EQ(engine->time().timeScale, 1);
    complete();
    EXPECT_EQ(prefs().getInt(keys::TotalCash), 2200) << "each call pays again";
  }
}

TEST_F(GameManagerNavigation, NextGoesToTheFollowingLevelOrBackToTheModes) {
  struct Row {
    const char* what;
    bool school;
    int level;
    std::string target;
    int levelAfter;
  };
  const std::vector<Row> rows = {
      {"city, second-to-last", false, 8, "scene_night", 9},
      {"city, last: index kept", false, 9, "Modes_Selection", 9},
      {"school, second-to-last", true, 3, "scene_night", 4},
      // Decided on the five lessons, not the ten city levels.
      {"school, last: index kept", true, 4, "Modes_Selection", 4},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    restart();
    r.school ? startSchool(r.level) : startCity(r.level);
    advanceTo(30);
    GameManager& g = gm();
    if (r.school) {
      g.GamecompleteM3();
      expectLoadAfter(
          [](GameManager& m) {
            m.NextM3();
            EXPECT_FALSE(on(m.Panels_[GameManager::kLessonCompletePanel]));
          },
          4, r.target);
      EXPECT_EQ(LevelSelectionM3::LevelNo, r.levelAfter);
    } else {
      g.Gamecomplete();
      expectLoadAfter([](GameManager& m) { m.Next(); }, 4, r.target);
      EXPECT_EQ(LevelSelection::LevelNo, r.levelAfter);
    }
  }
}

TEST_F(GameManagerNavigation, ReplayReloadsTheSameLevelAfterSixSeconds) {
  startCity(2);
  advanceTo(40);
  gm().Gamecomplete();
  expectLoadAfter([](GameManager& m) { m.Reply(); }, 6, "scene_night");
  EXPECT_EQ(LevelSelection::LevelNo, 2);
}

TEST_F(GameManagerNavigation, OffroadReplayKeepsTheSavedStage) {
  startOffroad(5);
  advanceTo(3);
  expectLoadAfter([](GameManager& m) { m.Reply(); }, 6, "scene_night");
  EXPECT_EQ(prefs().getInt(keys::LevelOkay), 5);
  advance(1.1);
  EXPECT_TRUE(standsAt(gm().truck(), gm().Pos1[5]));
}

TEST_F(GameManagerNavigation, HomeFromTheCompleteAndThePausePanel) {
  for (bool fromPause : {false, true}) {
    SCOPED_TRACE(fromPause ? "from the pause panel" : "from the complete panel");
    restart(true);
    startCity(4);
    advanceTo(20);
    fromPause ? gm().Puasegame() : gm().Gamecomplete();
    expectLoadAfter([](GameManager& m) { m.Home(); }, 4, "Modes_Selection");
    EXPECT_EQ(prefs().getInt(keys::maingarage), keys::kMainGarage);
  }
}

// Home and replay put the in-game track back as "Tmusic" says; pause stops it.
TEST_F(GameManagerNavigation, HomeAndReplayRestoreTheTrackByTmusic) {
  struct Row {
    const char* what;
    int tmusic;
    bool plays;  // the track starts again at home / replay
  };
  const std::vector<Row> rows = {{"\"Tmusic\" 5", keys::kTmusicOn, true},
                                 {"\"Tmusic\" 6", keys::kTmusicOff, false}};
  for (const auto& r : rows) {
    for (bool home : {true, false}) {
      SCOPED_TRACE(std::string(r.what) + (home ? ", home" : ", replay"));
      restart(true);
      if (!placeManager("SoundManager")) GTEST_SKIP() << "no music manager class yet";
      prefs().setInt(keys::Tmusic, r.tmusic);
      startCity(3);
      advanceTo(16);
      gm().Puasegame();
      EXPECT_EQ(eventsAbout("audio-stop", "/SoundManagerObject"), 1u) << "pause stops the track";
      events("audio-play");
      home ? gm().Home() : gm().Reply();
      EXPECT_EQ(eventsAbout("audio-play", "/SoundManagerObject"), r.plays ? 1u : 0u);
    }
  }
}

TEST_F(GameManagerNavigation, PauseHoldsTheTruckWithDragAndResumeReleasesIt) {
  startCity(3);
  advanceTo(16);
  GameManager& g = gm();
  auto* body = g.truck()->get<Rigidbody>();
  body->drag = 3;  // whatever it was before the pause
  g.Puasegame();
  EXPECT_FLOAT_EQ(body->drag, 10);
  EXPECT_TRUE(on(g.Panels_[GameManager::kPausePanel]));
  EXPECT_EQ(engine->time().timeScale, 1) << "the world goes on";
  checkTimetable({{21, "wait overlay", panel(GameManager::kWaitPanel), true, false}});
  g.Resume();
  EXPECT_FALSE(on(g.Panels_[GameManager::kPausePanel]));
  EXPECT_FLOAT_EQ(body->drag, 0.01f);
  checkTimetable({{26, "wait overlay", panel(GameManager::kWaitPanel), true, false}});
}

// The city set-up at 8 s ends by dropping every pending delayed call of the manager.
TEST_F(GameManagerNavigation, CitySetUpDropsANavigationDelayBegunBeforeIt) {
  startCity(1);
  advanceTo(5.5);
  gm().Next();  // "DelayNext" due at 9.5 s
  EXPECT_TRUE(gm().hasDelayedCall("DelayNext"));
  advanceTo(8.1);
  EXPECT_FALSE(gm().hasDelayedCall("DelayNext"));
  advanceTo(15);
  EXPECT_EQ(loads().size(), 1u) << "only the first load";
  EXPECT_EQ(LevelSelection::LevelNo, 1);
  EXPECT_TRUE(on(gm().Level[1]));
}

// At time scale 0 delayed calls wait until something sets the scale back to 1.
TEST_F(GameManagerNavigation, FrozenPanelsHoldDelayedCalls) {
  struct Row {
    const char* what;
    std::function<void(GameManager&)> freeze;
    int shown, hidden;
  };
  const std::vector<Row> rows = {
      {"DelayComplete", [](GameManager& g) { g.DelayComplete(); }, GameManager::kCompletePanel,
       GameManager::kLoadingPanel},
      {"DelayPuase", [](GameManager& g) { g.DelayPuase(); }, GameManager::kPausePanel,
       GameManager::kWaitPanel},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    restart();
    startCity(1);  // loading panel and wait overlay both up at 2 s
    advanceTo(2);
    GameManager& g = gm();
    r.freeze(g);
    EXPECT_FALSE(g.hasDelayedCall("DelayInst")) << "dropped";
    EXPECT_EQ(engine->time().timeScale, 0);
    EXPECT_TRUE(on(g.Panels_[static_cast<std::size_t>(r.shown)]));
    EXPECT_FALSE(on(g.Panels_[static_cast<std::size_t>(r.hidden)]));
    loads();
    g.Home();  // no scale change of its own
    advance(10);
    EXPECT_TRUE(loads().empty()) << "held at scale 0";
    EXPECT_TRUE(g.hasDelayedCall("DelayHome"));
    engine->time().timeScale = 1;  // as a new scene start would
    advance(3.9);
    EXPECT_TRUE(loads().empty());
    advance(0.2);
    EXPECT_EQ(loads(), std::vector<std::string>{"scene-load Modes_Selection"});
  }
}

TEST_F(GameManagerNavigation, NextAndDelayResumeUnfreeze) {
  startCity(0);
  advanceTo(2);
  GameManager& g = gm();
  g.DelayPuase();
  g.Home();
  g.DelayResume();  // scale 1, panels off, the held home dropped
  EXPECT_EQ(engine->time().timeScale, 1);
  EXPECT_FALSE(on(g.Panels_[GameManager::kPausePanel]));
  EXPECT_FALSE(on(g.Panels_[GameManager::kWaitPanel]));
  EXPECT_FALSE(g.hasDelayedCall("DelayHome"));
  g.DelayPuase();
  loads();
  expectLoadAfter([](GameManager& m) { m.Next(); }, 4, "scene_night");
}

// Each of the three managers absent in turn (and all of them): every flow still shows its panels,
// waits and loads. The managers stand where the boot scene leaves them: surviving objects.
TEST_F(GameManagerNavigation, FlowsGoOnWithoutEachManager) {
  struct Row {
    const char* what;
    bool sound, interstitials, banners;  // present
  };
  const std::vector<Row> rows = {
      {"all three absent", false, false, false},
      {"music manager absent", false, true, true},
      {"interstitial manager absent", true, false, true},
      {"banner manager absent", true, true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    restart(true);
    bool made = true;
    auto place = [&](bool present, const char* cls) {
      if (present) made &= placeManager(cls) != nullptr;
    };
    place(r.sound, "SoundManager");
    place(r.interstitials, "AdManager");
    place(r.banners, "AdsManager");
    if (!made) GTEST_SKIP() << "a manager class is not registered yet";
    prefs().setInt(keys::Tmusic, keys::kTmusicOn);

    startCity(1);
    GameManager& g = gm();
    EXPECT_EQ(SoundManager::Instance != nullptr, r.sound);
    EXPECT_EQ(AdManager::Instance != nullptr, r.interstitials);
    EXPECT_EQ(AdsManager::instance != nullptr, r.banners);
    checkTimetable({
        {5, "wait overlay", panel(GameManager::kWaitPanel), true, false},
        {8, "loading panel", panel(GameManager::kLoadingPanel), true, false},
        {27, "controls", field(&GameManager::ui), false, true},
    });
    g.Puasegame();
    checkTimetable({{32, "wait overlay (pause)", panel(GameManager::kWaitPanel), true, false}});
    g.Resume();
    checkTimetable({{37, "wait overlay (resume)", panel(GameManager::kWaitPanel), true, false}});
    g.Gamecomplete();
    EXPECT_TRUE(on(g.Panels_[GameManager::kCompletePanel]));
    expectLoadAfter([](GameManager& m) { m.Reply(); }, 6, "scene_night");
    expectLoadAfter([](GameManager& m) { m.Next(); }, 4, "scene_night");
    EXPECT_EQ(LevelSelection::LevelNo, 2);
    expectLoadAfter([](GameManager& m) { m.Home(); }, 4, "Modes_Selection");
  }
}

}  // namespace nh

namespace nh {

// The ads of the mission scene, with the managers the boot screens leave behind: which request
// each operation makes, by the memory flag, in order.
class GameManagerAds : public GameManagerNavigation {
 protected:
  // Runs the boot and loading screens on a device of `memoryMB`, leaves a bottom-left banner up
  // (so a later hide shows in the log) and lets every interstitial slot load.
  void bootServices(int memoryMB) {
    device().setMemoryOverrideMB(memoryMB);
    load("loadingscene1");
    load("loadingscene");
    ASSERT_NE(AdsManager::instance, nullptr);
    ASSERT_NE(AdManager::Instance, nullptr);
    AdsManager::instance->showWexaRectangleBannerBottomLeft();
    advance(2);  // seconds; a simulated slot load takes 1 s
  }
  static bool has(const std::vector<std::string>& log, std::string_view prefix) {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  }
  // Index of the first line starting with `prefix`; log.size() when there is none.
  static std::size_t first(const std::vector<std::string>& log, std::string_view prefix) {
    return static_cast<std::size_t>(
        std::find_if(log.begin(), log.end(),
                     [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }) -
        log.begin());
  }
  // The ad lines only, in order.
  std::vector<std::string> adLog() {
    std::vector<std::string> out;
    for (const auto& e : events()) {
      for (std::string_view kind : {"interstitial-show", "banner-create", "banner-hide"}) {
        if (e.rfind(kind, 0) == 0) out.push_back(e);
      }
    }
    return out;
  }
};

constexpr int kFlagSetMB = 4096;    // above the interstitial manager's threshold: flag set
constexpr int kFlagClearMB = 2048;  // below it: flag clear

// At the city start: level index 0 hides the banner and shows no interstitial, later levels show
// one under the wait overlay; the scene start hides the banner last in every case.
TEST_F(GameManagerAds, CityStartInterstitialFromTheSecondLevelOn) {
  for (int level : {0, 1, 5}) {
    SCOPED_TRACE("city level index " + std::to_string(level));
    restart(true);
    bootServices(kFlagSetMB);
    events();
    startCity(level);
    const auto log = adLog();
    EXPECT_EQ(has(log, "interstitial-show"), level >= 1);
    EXPECT_TRUE(has(log, "banner-hide BottomLeft"));
    EXPECT_FALSE(has(log, "banner-create"));
    if (level >= 1) {
      EXPECT_LT(first(log, "interstitial-show"), first(log, "banner-hide"));
    }
  }
}

TEST_F(GameManagerAds, PanelOperationsRequestTheirAdsByTheMemoryFlag) {
  struct Row {
    const char* what;
    std::function<void(GameManager&)> op;
    bool flag;          // AdManager.ram_ok
    bool interstitial;  // an interstitial is shown
    bool rectangle;     // the bottom-left rectangle banner is shown, before the interstitial
    bool hide;          // the bottom-left banner is hidden at once
  };
  const std::vector<Row> rows = {
      {"next", [](GameManager& g) { g.Next(); }, true, true, false, false},
      {"school next", [](GameManager& g) { g.NextM3(); }, true, true, false, false},
      {"home, flag set", [](GameManager& g) { g.Home(); }, true, true, true, false},
      {"home, flag clear: no banner", [](GameManager& g) { g.Home(); }, false, true, false, false},
      {"replay: no ad at all", [](GameManager& g) { g.Reply(); }, true, false, false, false},
      {"pause, flag set", [](GameManager& g) { g.Puasegame(); }, true, true, true, false},
      // The banner is hidden before the interstitial shows.
      {"pause, flag clear: banner hidden", [](GameManager& g) { g.Puasegame(); }, false, true,
       false, true},
      {"resume", [](GameManager& g) { g.Resume(); }, true, true, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    restart(true);
    bootServices(r.flag ? kFlagSetMB : kFlagClearMB);
    ASSERT_EQ(memoryFlag(), r.flag);
    startCity(3);
    advanceTo(20);
    events();
    r.op(gm());
    const auto log = adLog();
    EXPECT_EQ(has(log, "interstitial-show"), r.interstitial);
    EXPECT_EQ(has(log, "banner-create BottomLeft rectangle"), r.rectangle);
    if (r.rectangle) {
      EXPECT_LT(first(log, "banner-create"), first(log, "interstitial-show"));
    }
    EXPECT_EQ(has(log, "banner-hide"), r.hide);
    if (r.hide) {
      EXPECT_LT(first(log, "banner-hide"), first(log, "interstitial-show"));
    }
  }
}

// Resume's wait overlay and home's scene change both end with the bottom-left banner hidden.
TEST_F(GameManagerAds, ResumeAndHomeHideTheBannerWhenTheirDelayEnds) {
  for (bool home : {false, true}) {
    SCOPED_TRACE(home ? "home" : "resume");
    restart(true);
    bootServices(kFlagSetMB);
    startCity(3);
    advanceTo(20);
    home ? gm().Home() : gm().Resume();
    events();
    advanceTo(20 + (home ? 4 : 5) - kEps);
    EXPECT_FALSE(has(adLog(), "banner-hide")) << "just before";
    advanceTo(20 + (home ? 4 : 5) + kEps);
    EXPECT_TRUE(has(adLog(), "banner-hide BottomLeft")) << "just after";
  }
}

}  // namespace nh
