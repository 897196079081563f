#include <optional>
#include <vector>

#include "ParkingFixture.h"

namespace nh {

namespace {

enum class Act { None, Pause, Resume, DelayResume, Home, Fail, Finish };

// One moment of a level's life: advance, act, then what the player sees.
struct Moment {
  double after;  // seconds advanced before acting and looking
  Act act;
  int panels;  // bits of `Panels` shown
  bool ui;     // on-screen interface shown
  double scale;
  const char* note;
};

struct Flow {
  const char* name;
  double startAt;  // seconds after the scene load at which the first moment begins
  std::vector<Moment> moments;
};

}  // namespace

class GameManagerParkingTest : public ParkingFixture {
 protected:
  void perform(Act act) {
    switch (act) {
      case Act::None:
        break;
      case Act::Pause:
        click("/Canvas/ParkingUI/Pause");
        break;
      case Act::Resume:
        click("/Canvas/Pause/Resume");
        break;
      case Act::DelayResume:
        game().DelayResume();  // bound to no control of this scene; a UI binding may use it
        break;
      case Act::Home:
        game().Home();  // the pause, complete and failed panels each bind a home control
        break;
      case Act::Fail:
        enter("FailVolumes/Kerb_Left");
        break;
      case Act::Finish:
        enter("Finish");
        break;
    }
  }
};

// Every state of the level: entered and left at its time, what is shown, and the time scale.
TEST_F(GameManagerParkingTest, StatesEnterAndLeaveOnTime) {
  const std::vector<Flow> flows = {
      {"starting",
       0,
       {{0, Act::None, kLoading, true, 1, "the loading panel covers the start-up"},
        {6.9, Act::None, kLoading, true, 1, "still loading just before 7 s"},
        {0.2, Act::None, 0, true, 1, "driving from 7 s"}}},
      {"pausing, paused, resumed",
       8,
       {{0, Act::Pause, kWait, true, 1, "pausing: wait overlay, the truck drives on"},
        {5.9, Act::None, kWait, true, 1, "still pausing just before 6 s"},
        {0.2, Act::None, kPause, true, 0, "paused: pause panel, time frozen"},
        {10, Act::None, kPause, true, 0, "stays paused"},
        {0, Act::Resume, 0, true, 1, "driving again"}}},
      {"paused, then the delayed resume",
       8,
       {{0, Act::Pause, kWait, true, 1, "pausing"},
        {6.1, Act::None, kPause, true, 0, "paused"},
        {0, Act::DelayResume, 0, true, 1, "driving again"}}},
      {"failing, failed",
       8,
       {{0, Act::Fail, kFailurePicture, false, 1, "failure picture at once"},
        {1.2, Act::None, kFailurePicture, false, 1, "picture until 1.3 s"},
        {0.2, Act::None, kWait, false, 1, "failing: wait overlay from 1.3 s"},
        {5.8, Act::None, kWait, false, 1, "still failing at 7.2 s"},
        {0.2, Act::None, kFailed, false, 0, "failed at 7.3 s: failed panel, time frozen"}}},
      {"finishing, complete",
       8,
       {{0, Act::Finish, 0, false, 1, "finishing: the interface goes"},
        {4.4, Act::None, 0, false, 1, "before the finish panel"},
        {0.2, Act::None, kFinishPanel, false, 1, "finish panel at 4.5 s"},
        {4.8, Act::None, kFinishPanel, false, 1, "before the reward at 9.5 s"},
        {0.2, Act::None, kFinishPanel | kLoading, false, 1, "loading panel after the reward"},
        {4.8, Act::None, kFinishPanel | kLoading, false, 1, "just before 14.5 s"},
        {0.2, Act::None, kFinishPanel | kComplete, false, 0, "complete, time frozen"}}},
  };
  for (const auto& flow : flows) {
    SCOPED_TRACE(flow.name);
    restart(true);
    loadParking(0);
    advance(flow.startAt);
    for (const auto& m : flow.moments) {
      SCOPED_TRACE(m.note);
      advance(m.after);
      perform(m.act);
      EXPECT_EQ(shownPanels(), m.panels);
      EXPECT_EQ(uiShown(), m.ui);
      EXPECT_EQ(timeScale(), m.scale);
    }
  }
}

// Leaving: the wait overlay for 6 s of running time, then the main menu, opened on its panels.
TEST_F(GameManagerParkingTest, HomeLeavesForTheMainMenuAfterSixSeconds) {
  struct Case {
    const char* name;
    bool fromPause;
  } cases[] = {
      {"from driving", false},
      {"from the frozen pause panel: time runs again", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart(true);
    loadParking(0);
    advance(8);
    if (c.fromPause) {
      click("/Canvas/ParkingUI/Pause");
      advance(6.1);
      ASSERT_EQ(timeScale(), 0);
    }
    if (c.fromPause) {
      click("/Canvas/Pause/Home");
    } else {
      game().Home();
    }
    EXPECT_EQ(shownPanels(), kWait);
    EXPECT_EQ(timeScale(), 1);
    advance(5.9);
    EXPECT_EQ(scene(), "scenenightParking");
    EXPECT_FALSE(prefs().hasKey(keys::maingarage));
    advance(0.2);
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_EQ(prefs().getInt(keys::maingarage), keys::kMainGarage);
  }
}

// "Tmusic" at scene start: 5 plays the parking track, 6 stops it and swaps the music buttons,
// anything else leaves the music and the buttons as they were.
TEST_F(GameManagerParkingTest, StartAppliesTheInGameMusicSwitch) {
  struct Case {
    const char* name;
    std::optional<int> tmusic;
    const char* clip;
    bool playing;
    bool onButton, offButton;
  } cases[] = {
      {"5: parking track on", 5, kParkingTrack, true, true, false},
      {"6: parking track off, the off button shown", 6, kParkingTrack, false, false, true},
      {"missing: menu track untouched", std::nullopt, kMenuTrack, true, true, false},
      {"another value: untouched", 7, kMenuTrack, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart(true);
    if (c.tmusic) prefs().setInt(keys::Tmusic, *c.tmusic);
    plantMusic();
    loadParking(0);
    EXPECT_EQ(musicSource().clip.name, c.clip);
    EXPECT_EQ(musicSource().isPlaying(), c.playing);
    EXPECT_EQ(active("/Canvas/ParkingUI/MusicOn"), c.onButton);
    EXPECT_EQ(active("/Canvas/ParkingUI/MusicOff"), c.offButton);
  }
}

// Resume turns the parking track on, then "Tmusic" settles it: 6 ends off, 5 and missing end on.
TEST_F(GameManagerParkingTest, ResumeSettlesTheMusicByTheSwitch) {
  struct Case {
    const char* name;
    std::optional<int> tmusic;
    bool playing;
    int plays;  // times the parking track was started by the resume
  } cases[] = {
      {"5: on", 5, true, 2},
      {"6: on, then off again", 6, false, 1},
      {"missing: on", std::nullopt, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart(true);
    if (c.tmusic) prefs().setInt(keys::Tmusic, *c.tmusic);
    plantMusic();
    loadParking(0);
    advance(8);
    click("/Canvas/ParkingUI/Pause");
    advance(6.1);
    EXPECT_FALSE(musicSource().isPlaying());
    events();
    click("/Canvas/Pause/Resume");
    EXPECT_EQ(musicSource().clip.name, kParkingTrack);
    EXPECT_EQ(musicSource().isPlaying(), c.playing);
    EXPECT_EQ(countEvents("audio-play /Music " + std::string(kParkingTrack)), c.plays);
  }
}

// The music buttons switch the music and the saved switch, and swap themselves.
TEST_F(GameManagerParkingTest, MusicButtonsSwitchMusicAndSwapThemselves) {
  prefs().setInt(keys::Tmusic, keys::kTmusicOn);
  plantMusic();
  loadParking(0);
  click("/Canvas/ParkingUI/MusicOn");
  EXPECT_EQ(prefs().getInt(keys::Tmusic), keys::kTmusicOff);
  EXPECT_FALSE(musicSource().isPlaying());
  EXPECT_FALSE(active("/Canvas/ParkingUI/MusicOn"));
  EXPECT_TRUE(active("/Canvas/ParkingUI/MusicOff"));
  click("/Canvas/ParkingUI/MusicOff");
  EXPECT_EQ(prefs().getInt(keys::Tmusic), keys::kTmusicOn);
  EXPECT_TRUE(musicSource().isPlaying());
  EXPECT_TRUE(active("/Canvas/ParkingUI/MusicOn"));
  EXPECT_FALSE(active("/Canvas/ParkingUI/MusicOff"));
}

TEST_F(GameManagerParkingTest, HornSoundsWhileTheButtonIsHeld) {
  loadParking(0);
  auto* horn = at("/GameManager/Horn").get<AudioSource>();
  at("/Canvas/ParkingUI/Horn").get<Button>()->press();
  EXPECT_TRUE(horn->isPlaying());
  at("/Canvas/ParkingUI/Horn").get<Button>()->release();
  EXPECT_FALSE(horn->isPlaying());
}

// The start sets up the chosen level with the chosen truck on its spawn point.
TEST_F(GameManagerParkingTest, StartShowsTheChosenLevelAndTruck) {
  loadParking(3, 2);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(active("/Levels/Level" + std::to_string(i + 1)), i == 3);
    EXPECT_EQ(active("/Trucks/Truck" + std::to_string(i)), i == 2);
  }
  const SceneObject& spawn = at("/Levels/Level4/SpawnPoint");
  EXPECT_EQ(truck().position(), spawn.position());
  EXPECT_TRUE(approxEqual(truck().rotation(), spawn.rotation()));
}

// Next: the following level, or the main menu from the last one; an interstitial either way.
TEST_F(GameManagerParkingTest, NextGoesToTheFollowingLevelOrHomeFromTheLast) {
  struct Case {
    const char* name;
    int level;
    const char* scene;
    int levelAfter;
  } cases[] = {
      {"second level: the third follows", 1, "scenenightParking", 2},
      {"last level: main menu, level unchanged", 4, "MainMenu", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart(true);
    plantInterstitials();
    loadParking(c.level);
    advance(8);
    enter("Finish");
    advance(15);
    ASSERT_EQ(shownPanels(), kFinishPanel | kComplete);
    events();
    click("/Canvas/LevelComplete/Next");
    EXPECT_EQ(interstitialsShown(), 1);
    EXPECT_EQ(scene(), c.scene);
    EXPECT_EQ(LevelSelection_Parking::LevelNo, c.levelAfter);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(prefs().hasKey(keys::maingarage));
    if (scene() == std::string("scenenightParking")) {
      EXPECT_TRUE(active("/Levels/Level3"));
      EXPECT_EQ(shownPanels(), kLoading);
    }
  }
}

// Replay from the frozen failed panel starts the same level afresh, with an interstitial.
TEST_F(GameManagerParkingTest, ReplayStartsTheSameLevelAgain) {
  plantInterstitials();
  loadParking(2, 1);
  advance(8);
  enter("FailVolumes/Rail_Left");
  advance(8);
  ASSERT_EQ(shownPanels(), kFailed);
  ASSERT_EQ(timeScale(), 0);
  events();
  click("/Canvas/LevelFailed/Replay");
  EXPECT_EQ(interstitialsShown(), 1);
  EXPECT_EQ(countEvents("scene-load scenenightParking"), 1);
  EXPECT_EQ(LevelSelection_Parking::LevelNo, 2);
  EXPECT_EQ(shownPanels(), kLoading);
  EXPECT_EQ(timeScale(), 1);
  EXPECT_TRUE(uiShown());
  EXPECT_EQ(drag(), 0.01f);
  EXPECT_EQ(truck().position(), at("/Levels/Level3/SpawnPoint").position());
  advance(7.1);
  EXPECT_EQ(shownPanels(), 0);
}

// The start-up step at 7 s drops every pending call of the manager: a fail, pause or home begun
// so early that its own step falls later is left hanging on the wait overlay, time running.
TEST_F(GameManagerParkingTest, StartupCancelDropsAnOutcomeBegunTooEarly) {
  struct Case {
    const char* name;
    double at;  // seconds after the load
    Act act;
  } cases[] = {
      {"pause at 2 s (its panel was due at 8 s)", 2, Act::Pause},
      {"home at 2 s (the menu was due at 8 s)", 2, Act::Home},
      {"fail at 1.5 s (the failed panel was due at 8.8 s)", 1.5, Act::Fail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart(true);
    loadParking(0);
    advance(c.at);
    perform(c.act);
    advance(20);
    EXPECT_EQ(scene(), "scenenightParking");
    EXPECT_EQ(shownPanels(), kWait);
    EXPECT_EQ(timeScale(), 1);
  }
}

}  // namespace nh
