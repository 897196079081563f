#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "frontend/MainMenu.h"
#include "platform/components/Text.h"
#include "platform/kits/VehicleKit.h"
#include "state/PrefKeys.h"

namespace nh {

namespace {
constexpr const char* kPanels[] = {"/Canvas/MainPanel", "/Canvas/SettingsPanel",
                                   "/Canvas/ExitPanel", "/Canvas/GarageWaitPanel",
                                   "/Canvas/TopBar",    "/Canvas/PlayLoadingPanel"};
constexpr int kPanelCount = 6;
}  // namespace

class MainMenuTest : public FrontendFixture {
 protected:
  // Indexes of the menu panels that are on screen.
  std::vector<int> shownPanels() const {
    std::vector<int> shown;
    for (int i = 0; i < kPanelCount; ++i) {
      if (active(kPanels[i])) shown.push_back(i);
    }
    return shown;
  }
  bool menuTrackStarted() { return contains(events("audio-play"), "audio-play /SoundManager"); }
};

// The sound switch at menu start: only 0 is on; the menu track starts only while it is on.
TEST_F(MainMenuTest, SoundSwitchAtStart) {
  struct Case {
    int music;
    float volume;
    bool trackPlays;
  };
  const Case cases[] = {
      {0, 1, true},   // on
      {1, 0, false},  // off
      {2, 0, false},  // any other value counts as off
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.music);
    restart(true);
    bootServices(4096);
    prefs().setInt(keys::Music, c.music);
    engine->setListenerVolume(0.5f);
    load("MainMenu");
    EXPECT_EQ(engine->listenerVolume(), c.volume);
    EXPECT_EQ(menuTrackStarted(), c.trackPlays);
  }
}

// The in-game music switch: either of its two values starts the menu track, anything else not.
TEST_F(MainMenuTest, InGameMusicSwitchAtStart) {
  struct Case {
    int tmusic;
    bool trackPlays;
  };
  const Case cases[] = {
      {5, true},   // on (the boot screen stores it at every launch)
      {6, true},   // off in the missions; the menu still plays its track
      {0, false},  // missing: the menu was reached without the boot screen
      {7, false},  // not a value of the switch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tmusic);
    restart(true);
    bootServices(4096);
    prefs().setInt(keys::Music, 0);
    prefs().setInt(keys::Tmusic, c.tmusic);
    load("MainMenu");
    EXPECT_EQ(menuTrackStarted(), c.trackPlays);
  }
}

// The driving control at menu start: 0 is the steering wheel, any other value touch buttons.
TEST_F(MainMenuTest, ControlAtStart) {
  struct Case {
    int myControl;
    VehicleKit::Control expected;
  };
  const Case cases[] = {
      {0, VehicleKit::Control::Wheel},    // steering wheel
      {1, VehicleKit::Control::Buttons},  // touch buttons
      {5, VehicleKit::Control::Buttons},  // any other value counts as touch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.myControl);
    restart(true);
    prefs().setInt(keys::MyControl, c.myControl);
    engine->vehicles().setMobileControl(c.expected == VehicleKit::Control::Wheel
                                            ? VehicleKit::Control::Buttons
                                            : VehicleKit::Control::Wheel);
    load("MainMenu");
    EXPECT_EQ(engine->vehicles().mobileControl(), c.expected);
  }
}

// "maingarage" 3 replaces whatever layout the scene has by the main panel and panel 4; without it
// the scene's layout stays. The layout here has every panel on.
TEST_F(MainMenuTest, MainGarageKeyAtStart) {
  const auto everyPanelOn = [](nlohmann::json& j) {
    for (const char* p : kPanels) (*object(j, p))["active"] = true;
  };
  prefs().setInt(keys::maingarage, 3);
  loadEdited("MainMenu", everyPanelOn);
  EXPECT_EQ(shownPanels(), (std::vector<int>{0, 4}));

  restart(true);
  loadEdited("MainMenu", everyPanelOn);
  EXPECT_EQ(shownPanels(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(MainMenuTest, ShowsCashAtStart) {
  load("MainMenu");
  EXPECT_EQ(at("/Canvas/TopBar/Coins").get<Text>()->text, "0");  // a new player has no cash
  prefs().setInt(keys::TotalCash, 12500);
  load("MainMenu");
  EXPECT_EQ(at("/Canvas/TopBar/Coins").get<Text>()->text, "12500");
}

// `No` after `Exit` shows only the main panel; panel 4 comes back with `Back` (settings panel).
TEST_F(MainMenuTest, ExitThenNoThenBack) {
  prefs().setInt(keys::maingarage, 3);
  load("MainMenu");
  click("/Canvas/MainPanel/Exit");
  EXPECT_EQ(shownPanels(), (std::vector<int>{0, 2, 4}));
  click("/Canvas/ExitPanel/No");
  EXPECT_EQ(shownPanels(), (std::vector<int>{0}));
  click("/Canvas/MainPanel/Settings");
  EXPECT_EQ(shownPanels(), (std::vector<int>{1}));
  click("/Canvas/SettingsPanel/Back");
  EXPECT_EQ(shownPanels(), (std::vector<int>{0, 4}));
  EXPECT_TRUE(active("/MenuCamera"));
  EXPECT_FALSE(active("/GarageCamera"));
}

// The bottom-left banner around exactly 3072 MB, for the delayed tidy-up, the two panels and back.
TEST_F(MainMenuTest, BannerRulesAroundThreeGigabytes) {
  enum class Banner { None, Hide, Show };
  struct Case {
    int memoryMB;
    const char* step;  // "Load001", or the control clicked
    Banner expected;
  };
  const Case cases[] = {
      {3071, "Load001", Banner::Hide},
      {3072, "Load001", Banner::None},  // exactly 3072 MB leaves the banner as it is
      {3073, "Load001", Banner::Hide},
      {3071, "/Canvas/MainPanel/Exit", Banner::Hide},
      {3072, "/Canvas/MainPanel/Exit", Banner::None},
      {3073, "/Canvas/MainPanel/Exit", Banner::Show},
      {3071, "/Canvas/MainPanel/Settings", Banner::Hide},
      {3072, "/Canvas/MainPanel/Settings", Banner::None},
      {3073, "/Canvas/MainPanel/Settings", Banner::Show},
      {3071, "/Canvas/SettingsPanel/Back", Banner::Hide},
      {3072, "/Canvas/SettingsPanel/Back", Banner::None},
      {3073, "/Canvas/SettingsPanel/Back", Banner::Hide},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.memoryMB) + " " + c.step);
    restart(true);
    bootServices(c.memoryMB);
    load("MainMenu");
    const std::string step = c.step;
    if (step == "Load001") {
      advance(0.05);
      EXPECT_TRUE(events("banner-hide").empty()) << "too early";
      advance(0.1);
    } else {
      advance(0.2);  // past Load001
      if (step == "/Canvas/SettingsPanel/Back") click("/Canvas/MainPanel/Settings");
      events();
      click(c.step);
    }
    const auto log = events();
    EXPECT_EQ(contains(log, "banner-hide BottomLeft"), c.expected == Banner::Hide);
    EXPECT_EQ(contains(log, "banner-create BottomLeft rectangle"), c.expected == Banner::Show);
  }
}

// Off-road, then city within 4 s: the city mode is stored and the city level selection loads after
// 0.01 s; the pending off-road start is cancelled.
TEST_F(MainMenuTest, OffroadThenCityWithinFourSeconds) {
  load("MainMenu");
  advance(0.2);  // past Load001
  click("/Canvas/MainPanel/OffroadMode");
  EXPECT_EQ(prefs().getInt(keys::Modes), 0);
  advance(2);
  click("/Canvas/MainPanel/CityMode");
  EXPECT_EQ(prefs().getInt(keys::Modes), 1);
  EXPECT_EQ(scene(), "MainMenu");
  advance(0.05);
  EXPECT_EQ(scene(), "Level_Selection");
  advance(3);
  EXPECT_EQ(scene(), "Level_Selection");
}

// Each mode button of the menu: the mode stored at once, the wait, the scene it opens.
TEST_F(MainMenuTest, ModeButtons) {
  struct Case {
    const char* control;
    int modes;  // "Modes" afterwards; 9 = left as it was
    double wait;
    const char* next;
  };
  const Case cases[] = {
      {"/Canvas/MainPanel/OffroadMode", 0, 4, "scene_night"},
      {"/Canvas/MainPanel/CityMode", 1, 0.01, "Level_Selection"},
      {"/Canvas/MainPanel/ParkingMode", 9, 0, "Level_Selection_Parking"},  // stores no mode
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    restart(true);
    prefs().setInt(keys::Modes, 9);
    load("MainMenu");
    advance(0.2);  // past Load001, which drops every pending call of the menu
    click(c.control);
    EXPECT_EQ(prefs().getInt(keys::Modes), c.modes);
    if (c.wait > 0) {
      if (c.wait > 0.1) advance(c.wait - 0.1);
      EXPECT_EQ(scene(), "MainMenu") << "too early";
      advance(c.wait > 0.1 ? 0.2 : 1.0 / 60);  // one frame covers the 0.01 s wait
    }
    EXPECT_EQ(scene(), c.next);
  }
}

TEST_F(MainMenuTest, SettingsAreStoredAndAppliedAtOnce) {
  load("MainMenu");
  click("/Canvas/MainPanel/Settings");
  const std::string on = "/Canvas/SettingsPanel/MusicOn";
  const std::string off = "/Canvas/SettingsPanel/MusicOff";

  click(off);
  EXPECT_EQ(prefs().getInt(keys::Music), 1);
  EXPECT_EQ(engine->listenerVolume(), 0);
  EXPECT_TRUE(selectable(on));
  EXPECT_FALSE(selectable(off));

  click(on);
  EXPECT_EQ(prefs().getInt(keys::Music), 0);
  EXPECT_EQ(engine->listenerVolume(), 1);
  EXPECT_FALSE(selectable(on));
  EXPECT_TRUE(selectable(off));

  click("/Canvas/SettingsPanel/Touch");
  EXPECT_EQ(prefs().getInt(keys::MyControl), 1);
  EXPECT_EQ(engine->vehicles().mobileControl(), VehicleKit::Control::Buttons);
  click("/Canvas/SettingsPanel/Steering");
  EXPECT_EQ(prefs().getInt(keys::MyControl), 0);
  EXPECT_EQ(engine->vehicles().mobileControl(), VehicleKit::Control::Wheel);

  // The choice holds at the next launch.
  click("/Canvas/SettingsPanel/MusicOff");
  click("/Canvas/SettingsPanel/Touch");
  restart();
  load("MainMenu");
  EXPECT_EQ(engine->listenerVolume(), 0);
  EXPECT_EQ(engine->vehicles().mobileControl(), VehicleKit::Control::Buttons);
}

// The menu start leaves the sound buttons as the scene has them, so the scene offers both: a player
// who saved either setting can switch to the other at once.
TEST_F(MainMenuTest, EitherSoundSettingCanBeChangedAtOnce) {
  struct Case {
    int music;
    const char* control;
    float volume;  // listener volume after the click
  };
  const Case cases[] = {
      {1, "/Canvas/SettingsPanel/MusicOn", 1},   // saved off: turn it on
      {0, "/Canvas/SettingsPanel/MusicOff", 0},  // saved on: turn it off
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    restart(true);
    prefs().setInt(keys::Music, c.music);
    load("MainMenu");
    click("/Canvas/MainPanel/Settings");
    click(c.control);
    EXPECT_EQ(engine->listenerVolume(), c.volume);
  }
}

// Store links open the store's details page of this app and of the other app.
TEST_F(MainMenuTest, StoreLinks) {
  load("MainMenu");
  click("/Canvas/TopBar/RateUs");
  click("/Canvas/TopBar/MoreGames");
  EXPECT_EQ(events("open-url"),
            (std::vector<std::string>{
                "open-url " + device().storeDetailsUrl(device().packageId()),
                "open-url " + device().storeDetailsUrl(device().otherAppPackageId())}));
  EXPECT_NE(device().packageId(), device().otherAppPackageId());
}

// The link button opens the address of its binding, but only an http or https one.
TEST_F(MainMenuTest, LinkButtonOpensOnlyWebAddresses) {
  struct Case {
    const char* address;
    bool opened;
  };
  const Case cases[] = {
      {"https://nighthaul.example/privacy", true},
      {"http://nighthaul.example/help", true},
      {"javascript:alert(1)", false},  // script address
      {"file:///etc/passwd", false},   // local file
      {"", false},                     // a binding without an address
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    restart(true);
    loadEdited("MainMenu", [&](nlohmann::json& j) {
      (*object(j, "/Canvas/TopBar/Privacy"))["components"][0]["onClick"][0]["arg"] = c.address;
    });
    events();
    click("/Canvas/TopBar/Privacy");
    EXPECT_EQ(events("open-url").size(), c.opened ? 1u : 0u);
    EXPECT_EQ(events("url-refused").size(), c.opened ? 0u : 1u);
  }
}

// Within the step of `Play` only the pending panel shows; should the menu stay loaded, the
// delayed "GarageDelay" swaps it for panel 3 after 3 s.
TEST_F(MainMenuTest, PlayPanelsWhileTheGarageIsPending) {
  prefs().setInt(keys::maingarage, 3);
  load("MainMenu");
  advance(0.2);  // past Load001
  auto* menu = behaviour<MainMenu>();
  menu->Play();
  EXPECT_EQ(shownPanels(), (std::vector<int>{5}));
  EXPECT_TRUE(menu->hasDelayedCall("GarageDelay"));
  menu->GarageDelay();
  EXPECT_EQ(shownPanels(), (std::vector<int>{3}));
  engine->flush();
  EXPECT_EQ(scene(), "Garage");
}

TEST_F(MainMenuTest, PlayOpensTheGarageAndYesQuits) {
  load("MainMenu");
  click("/Canvas/MainPanel/Exit");
  click("/Canvas/ExitPanel/Yes");
  EXPECT_EQ(events("quit").size(), 1u);
  click("/Canvas/ExitPanel/No");
  click("/Canvas/MainPanel/Play");
  EXPECT_EQ(scene(), "Garage");
}

}  // namespace nh
