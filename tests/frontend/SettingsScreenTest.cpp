// The settings screen of the main menu: every setting of this machine saved at once and read back
// from the file, the options in force drawn as chosen, key bindings rebound by a key press, and
// the reset of the saved progress behind its question.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "app/Console.h"
#include "app/SessionRecorder.h"
#include "frontend/MainMenu.h"
#include "frontend/SettingsScreen.h"
#include "platform/components/Text.h"
#include "platform/services/Device.h"
#include "platform/services/PlayerSettings.h"
#include "platform/ui/UiSystem.h"
#include "state/PrefKeys.h"
#include "state/SavedProgress.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class SettingsScreenTest : public FrontendFixture {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/nh-settings-screen-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    file_ = dir_ / "settings.toml";
    makeSettings();
    FrontendFixture::SetUp();
  }
  void TearDown() override {
    engine.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The player's settings on the file (read again: a new process), and an engine that uses them.
  void makeSettings() {
    engine.reset();
    settings_ = std::make_unique<PlayerSettings>(file_, messages_);
    playerSettings = settings_.get();
    settings_->addListener([this](const Settings&) { ++told_; });
  }

  // The menu, its settings panel and the settings screen, as a player reaches them.
  void openScreen() {
    load("MainMenu");
    click("/Canvas/MainPanel/Settings");
    click("/Canvas/SettingsPanel/More");
  }

  Settings saved() {
    std::ostringstream ignored;
    return Settings::load(file_, ignored);
  }

  bool chosen(std::string_view path) const { return at(path).get<RectLayout>()->chosen; }

  // The plain quad filling the element's box in the UI's drawing for a window of 1280x720.
  UiColor fillOf(UiSystem& ui, std::string_view path) {
    const UiDrawList& list = ui.build(1280, 720);
    const UiScreen s = ui.screen();
    const UiElement* e = s.find(&at(path));
    if (!e) {
      ADD_FAILURE() << path << " is not on screen";
      return {};
    }
    for (const UiQuad& q : list.quads) {
      if (q.texture == UiTexture::None && q.corners[0].x == e->rect.x &&
          q.corners[0].y == e->rect.y && q.corners[2].x == e->rect.right() &&
          q.corners[2].y == e->rect.bottom()) {
        return q.color;
      }
    }
    ADD_FAILURE() << path << " has no fill";
    return {};
  }

  fs::path dir_, file_;
  std::ostringstream messages_;
  std::unique_ptr<PlayerSettings> settings_;
  int told_ = 0;  // saves and reloads the listeners heard of
};

// Each control of the screen changes its setting, the file is written at once with it, the
// listeners (the window, the sound, the keyboard) are told at once, and its option shows as
// chosen while its row's others do not.
TEST_F(SettingsScreenTest, EachSettingIsSavedAtOnceAndReadBack) {
  struct Case {
    const char* button;
    std::function<bool(const Settings&)> holds;
    std::vector<const char*> chosenNow, notChosen;  // options of the row
  };
  const Case cases[] = {
      // a quality level over the device's
      {"QualityLow",
       [](const Settings& s) { return s.quality == 0; },
       {"QualityLow"},
       {"QualityAuto", "QualityMedium", "QualityHigh"}},
      {"QualityHigh",
       [](const Settings& s) { return s.quality == 2; },
       {"QualityHigh"},
       {"QualityAuto", "QualityLow"}},
      // window modes
      {"Window1",
       [](const Settings& s) { return s.windowMode == Settings::WindowMode::Fullscreen; },
       {"Window1"},
       {"Window0", "Window2"}},
      {"Window2",
       [](const Settings& s) { return s.windowMode == Settings::WindowMode::Borderless; },
       {"Window2"},
       {"Window0", "Window1"}},
      // vsync off
      {"VsyncOff", [](const Settings& s) { return !s.vsync; }, {"VsyncOff"}, {"VsyncOn"}},
      // one step each way from 1 on the resolution scale and the volume
      {"ScaleUp", [](const Settings& s) { return s.resolutionScale == 1.25f; }, {}, {}},
      {"ScaleDown", [](const Settings& s) { return s.resolutionScale == 0.75f; }, {}, {}},
      {"VolumeDown", [](const Settings& s) { return s.masterVolume == 0.9f; }, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    std::error_code ec;
    fs::remove(file_, ec);
    makeSettings();
    restart();
    openScreen();
    const int before = told_;
    click(std::string("/Canvas/SettingsScreen/") + c.button);
    EXPECT_TRUE(c.holds(settings_->values())) << "the running game's value";
    EXPECT_TRUE(c.holds(saved())) << "the file's value:\n" << fileText(file_);
    EXPECT_EQ(told_, before + 1) << "applied at once";
    for (const char* o : c.chosenNow)
      EXPECT_TRUE(chosen(std::string("/Canvas/SettingsScreen/") + o));
    for (const char* o : c.notChosen) {
      EXPECT_FALSE(chosen(std::string("/Canvas/SettingsScreen/") + o)) << o;
    }
  }
}

// The values shown follow the settings: what the file says at the screen's opening, and every
// step (the volume in tenths from 0 to 1, and no further either way; the scale's steps).
TEST_F(SettingsScreenTest, TheValuesShownFollowTheStepsAndStopAtTheEnds) {
  std::ofstream(file_) << "[sound]\nmaster_volume = 0.15\n[window]\nresolution_scale = 1.9\n"
                       << "[graphics]\nquality = \"medium\"\n";
  messages_.str("");
  makeSettings();
  restart();
  openScreen();
  EXPECT_EQ(at("/Canvas/SettingsScreen/VolumeValue").get<Text>()->text, "15%");
  EXPECT_EQ(at("/Canvas/SettingsScreen/ScaleValue").get<Text>()->text, "190%");
  EXPECT_TRUE(chosen("/Canvas/SettingsScreen/QualityMedium"));
  EXPECT_EQ(device().qualityLevel(), 1) << "the file's quality holds from the start";
  click("/Canvas/SettingsScreen/VolumeDown");
  EXPECT_EQ(saved().masterVolume, 0.1f);
  click("/Canvas/SettingsScreen/VolumeDown");
  click("/Canvas/SettingsScreen/VolumeDown");
  EXPECT_EQ(saved().masterVolume, 0.0f) << "stops at 0";
  EXPECT_EQ(at("/Canvas/SettingsScreen/VolumeValue").get<Text>()->text, "0%");
  click("/Canvas/SettingsScreen/ScaleUp");
  EXPECT_EQ(saved().resolutionScale, 2.0f);
  click("/Canvas/SettingsScreen/ScaleUp");
  EXPECT_EQ(saved().resolutionScale, 2.0f) << "stops at 2";
  click("/Canvas/SettingsScreen/QualityAuto");
  EXPECT_EQ(saved().quality, Settings::kQualityAuto);
  EXPECT_EQ(device().qualityLevel(), Device::kDefaultQualityLevel) << "the game's own again";
  click("/Canvas/SettingsScreen/QualityLow");
  EXPECT_EQ(device().qualityLevel(), 0) << "applied at once";
  EXPECT_EQ(messages_.str(), "") << "the file read cleanly and every save went";
}

// A rebinding takes the next key: it replaces the action's first key, another action that had it
// gives it up, and the file says so at once. Escape cancels and changes nothing; the key goes to
// the screen through the settings' capture (the window's way) as through the console's call.
TEST_F(SettingsScreenTest, ARebindingTakesTheNextKeyAndEscapeCancels) {
  openScreen();
  click("/Canvas/SettingsScreen/Keys");
  EXPECT_EQ(at("/Canvas/KeysScreen/Keys0").get<Text>()->text, "W, Up");
  click("/Canvas/KeysScreen/Change0");  // throttle
  EXPECT_TRUE(active("/Canvas/KeyPrompt"));
  EXPECT_EQ(at("/Canvas/KeyPrompt/Message").get<Text>()->text, "Press the new key for Throttle");
  ASSERT_TRUE(settings_->capturingKey());
  EXPECT_TRUE(settings_->keyPressed("Q"));  // the window hands over the key
  EXPECT_FALSE(settings_->capturingKey());
  EXPECT_FALSE(active("/Canvas/KeyPrompt"));
  const Settings s = saved();
  EXPECT_EQ(s.keys.keys(InputAction::Throttle), (std::vector<std::string>{"Q", "Up"}));
  EXPECT_TRUE(s.keys.keys(InputAction::IndicatorLeft).empty()) << "Q was the left indicator's";
  EXPECT_EQ(at("/Canvas/KeysScreen/Keys0").get<Text>()->text, "Q, Up");
  EXPECT_EQ(at("/Canvas/KeysScreen/Keys5").get<Text>()->text, "none");
  EXPECT_THAT(at("/Canvas/KeysScreen/Status").get<Text>()->text,
              ::testing::HasSubstr("taken from Left indicator"));

  const std::string before = fileText(file_);
  click("/Canvas/KeysScreen/Change1");  // brake
  behaviour<SettingsScreen>()->KeyPressed("escape");
  EXPECT_FALSE(active("/Canvas/KeyPrompt"));
  EXPECT_FALSE(settings_->capturingKey());
  EXPECT_EQ(fileText(file_), before) << "a cancelled rebinding writes nothing";
  click("/Canvas/KeysScreen/Change1");
  click("/Canvas/KeyPrompt/Cancel");
  EXPECT_FALSE(settings_->capturingKey());
  EXPECT_FALSE(settings_->keyPressed("B")) << "no screen waits";
  EXPECT_EQ(fileText(file_), before);

  click("/Canvas/KeysScreen/Defaults");
  EXPECT_EQ(saved().keys, KeyBindings());
  // A screen that goes away while it waits lets go of the keyboard.
  click("/Canvas/KeysScreen/Change2");
  ASSERT_TRUE(settings_->capturingKey());
  load("Garage");
  EXPECT_FALSE(settings_->capturingKey());
}

// The menu's own choices (the sound switch and the driving control) are drawn as chosen from the
// preference, the way the game reads it, and the menu's sound-on button, which the game makes not
// selectable, is drawn chosen rather than greyed. The settings screen marks its own the same way.
TEST_F(SettingsScreenTest, TheOptionsInForceAreDrawnChosenNotGreyed) {
  UiSystem ui(*engine);
  load("MainMenu");
  click("/Canvas/MainPanel/Settings");
  const UiColor blue = fillOf(ui, "/Canvas/SettingsPanel/More");  // a plain button, for contrast
  struct Case {
    int music, control;
    const char *soundChosen, *soundOther, *controlChosen, *controlOther;
  };
  const Case cases[] = {
      {0, 0, "MusicOn", "MusicOff", "Steering", "Touch"},  // a new player
      {1, 1, "MusicOff", "MusicOn", "Touch", "Steering"},
      {2, 5, "MusicOff", "MusicOn", "Touch", "Steering"},  // other values count as off, touch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.music);
    prefs().setInt(keys::Music, c.music);
    prefs().setInt(keys::MyControl, c.control);
    const std::string p = "/Canvas/SettingsPanel/";
    const UiColor on = fillOf(ui, p + c.soundChosen);
    const UiColor off = fillOf(ui, p + c.soundOther);
    EXPECT_NE(on, off);
    EXPECT_GT(on.g, on.r + 0.2f) << "lit green";
    EXPECT_EQ(on.a, 1) << "not faded";
    EXPECT_EQ(fillOf(ui, p + c.controlChosen), on);
    EXPECT_NE(fillOf(ui, p + c.controlOther), on);
  }
  // The game's own Sound on: stores 0 and makes the on button not selectable; drawn chosen.
  behaviour<MainMenu>()->MusicOn();
  ASSERT_FALSE(selectable("/Canvas/SettingsPanel/MusicOn"));
  const UiColor on = fillOf(ui, "/Canvas/SettingsPanel/MusicOn");
  EXPECT_GT(on.g, on.r + 0.2f);
  EXPECT_EQ(on.a, 1);
  EXPECT_EQ(fillOf(ui, "/Canvas/SettingsPanel/MusicOff").b, blue.b) << "the other as any button";

  click("/Canvas/SettingsPanel/More");
  EXPECT_EQ(fillOf(ui, "/Canvas/SettingsScreen/QualityAuto"), on);
  EXPECT_NE(fillOf(ui, "/Canvas/SettingsScreen/QualityLow"), on);
  EXPECT_EQ(fillOf(ui, "/Canvas/SettingsScreen/VsyncOn"), on);
}

// The console hands the screen its key as the window does, and a recorded session writes the
// window's captured key that way: a key name with a space in it included.
TEST_F(SettingsScreenTest, TheConsoleAndARecordingHandTheKeyOver) {
  openScreen();
  click("/Canvas/SettingsScreen/Keys");
  click("/Canvas/KeysScreen/Change4");  // handbrake
  std::ostringstream recorded;
  SessionRecorder recorder(recorded);
  recorder.call("SettingsScreen", "KeyPressed", "Left Shift");
  EXPECT_EQ(recorded.str(), "call SettingsScreen KeyPressed Left Shift\n");
  Console console(*engine, engine->adNetwork());
  std::istringstream script(recorded.str());
  std::ostringstream out;
  EXPECT_EQ(console.run(script, out), 0) << out.str();
  EXPECT_EQ(saved().keys.keys(InputAction::Handbrake), (std::vector<std::string>{"Left Shift"}));
  EXPECT_FALSE(active("/Canvas/KeyPrompt"));
}

// The screen works by keys as every screen does: the first move shows the focus on the first
// option, the arrows move it along the row and down the rows, Enter presses, Escape goes back.
TEST_F(SettingsScreenTest, TheKeysMoveThroughTheRowsAndPress) {
  UiSystem ui(*engine);
  openScreen();
  ui.build(1280, 720);
  ui.navigate(UiNav::Down);
  ASSERT_NE(ui.focused(), nullptr);
  EXPECT_EQ(ui.focused()->path(), "/Canvas/SettingsScreen/QualityAuto");
  ui.navigate(UiNav::Right);
  ui.navigate(UiNav::Right);
  EXPECT_EQ(ui.focused()->path(), "/Canvas/SettingsScreen/QualityMedium");
  ui.navigate(UiNav::Accept);
  EXPECT_EQ(saved().quality, 1);
  ui.navigate(UiNav::Left);
  ui.navigate(UiNav::Down);
  ui.navigate(UiNav::Down);
  EXPECT_EQ(ui.focused()->path(), "/Canvas/SettingsScreen/VsyncOff") << "down the second column";
  ui.navigate(UiNav::Accept);
  EXPECT_FALSE(saved().vsync);
  ui.navigate(UiNav::Back);
  EXPECT_FALSE(active("/Canvas/SettingsScreen"));
  EXPECT_TRUE(active("/Canvas/SettingsPanel")) << "back on the menu's settings panel";
}

// Reset progress asks first; yes clears every progress key (cash, trucks, unlocks of every
// family, the off-road stage) and keeps the settings: the sound switch, the driving control, the
// other switches, and the settings file untouched.
class ResetProgressTest : public SettingsScreenTest {
 protected:
  // A player well on: cash, trucks, levels of every family, an off-road stage; sound off and the
  // touch buttons; and a settings file of their own.
  void playAWhile() {
    for (const auto& [k, v] : progress) prefs().setInt(k, v);
    for (const auto& [k, v] : kept) prefs().setInt(k, v);
    prefs().setString(keys::Level, "0");
    settings_->values().masterVolume = 0.5f;
    settings_->save();
    fileBefore = fileText(file_);
  }
  std::map<std::string, int> everything() {
    std::map<std::string, int> all;
    for (const auto& k : prefs().keys()) all[k] = prefs().getInt(k);
    return all;
  }
  const std::map<std::string, int> progress = {
      {"TotalCash", 7500}, {"Vehicle0", 1},      {"Vehicle3", 1},       {"UnlockAllCars", 1},
      {"UnlockLevel0", 1}, {"UnlockLevel12", 1}, {"UnlockLevelM30", 1}, {"UnlockLevelparking4", 1},
      {"LevelOkay", 6}};
  const std::map<std::string, int> kept = {
      {"Music", 1}, {"MyControl", 1}, {"Tmusic", 6}, {"maingarage", 3}, {"Modes", 2}};
  std::string fileBefore;
};

TEST_F(ResetProgressTest, ItAsksThenClearsTheProgressAndKeepsTheSettings) {
  openScreen();
  playAWhile();
  const auto before = everything();
  click("/Canvas/SettingsScreen/Reset");
  EXPECT_TRUE(active("/Canvas/ResetConfirm"));
  EXPECT_EQ(everything(), before) << "nothing goes before the answer";
  click("/Canvas/ResetConfirm/Yes");
  EXPECT_FALSE(active("/Canvas/ResetConfirm"));
  EXPECT_TRUE(active("/Canvas/ResetDone"));
  for (const auto& [k, v] : progress) EXPECT_FALSE(prefs().hasKey(k)) << k;
  for (const auto& [k, v] : kept) EXPECT_EQ(prefs().getInt(k), v) << k;
  EXPECT_EQ(prefs().getString(keys::Level), "0");
  EXPECT_EQ(fileText(file_), fileBefore) << "the settings file is not touched";
  EXPECT_EQ(at("/Canvas/TopBar/Coins").get<Text>()->text, "0") << "the menu shows the cash";
  click("/Canvas/ResetDone/Ok");
  EXPECT_TRUE(active("/Canvas/SettingsScreen"));

  // The next launch is a new player's, with the settings kept.
  restart();
  load("loadingscene1");
  load("MainMenu");
  EXPECT_EQ(engine->listenerVolume(), 0) << "the sound switch stayed off";
  EXPECT_EQ(at("/Canvas/TopBar/Coins").get<Text>()->text, "0");
  load("Garage");
  EXPECT_EQ(prefs().getInt("Vehicle0"), 1);
  EXPECT_FALSE(prefs().hasKey("Vehicle3"));
}

// A reset that is cancelled, by its button or by Escape (the UI's back), changes nothing.
TEST_F(ResetProgressTest, ACancelledResetChangesNothing) {
  openScreen();
  playAWhile();
  const auto before = everything();
  click("/Canvas/SettingsScreen/Reset");
  click("/Canvas/ResetConfirm/No");
  EXPECT_FALSE(active("/Canvas/ResetConfirm"));
  EXPECT_TRUE(active("/Canvas/SettingsScreen"));
  EXPECT_EQ(everything(), before);

  UiSystem ui(*engine);
  click("/Canvas/SettingsScreen/Reset");
  ui.navigate(UiNav::Back);  // Escape
  EXPECT_FALSE(active("/Canvas/ResetConfirm"));
  EXPECT_TRUE(active("/Canvas/SettingsScreen")) << "back closes the question only";
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(fileText(file_), fileBefore);
}

// Which keys are progress: the families by their prefix and a decimal index only.
TEST(SavedProgressTest, ProgressKeysAreTheCashTrucksUnlocksAndStage) {
  struct Case {
    const char* key;
    bool progress;
  };
  const Case cases[] = {
      {"TotalCash", true},      {"LevelOkay", true},
      {"UnlockAllCars", true},  {"Vehicle0", true},
      {"Vehicle12", true},      {"UnlockLevel9", true},
      {"UnlockLevelM34", true}, {"UnlockLevelparking0", true},
      {"Vehicle", false},        // the bare prefix
      {"VehicleX", false},       // not an index
      {"UnlockLevelM3", false},  // the school prefix alone
      {"Music", false},         {"MyControl", false},
      {"Tmusic", false},        {"maingarage", false},
      {"Modes", false},         {"Level", false},
      {"Levelparking", false},  {"totalcash", false},  // case counts
  };
  for (const auto& c : cases) EXPECT_EQ(SavedProgress::isProgressKey(c.key), c.progress) << c.key;
}

}  // namespace
}  // namespace nh
