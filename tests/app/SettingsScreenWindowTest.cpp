// The settings screen played in the window: mouse clicks change the window at once, and a
// rebinding takes the next key from the keyboard before anything else hears of it.
#include <gtest/gtest.h>

#include "WindowPlayFixture.h"
#include "platform/kits/KeyBindings.h"

namespace nh::window_play {
namespace {

class SettingsScreenWindowTest : public WindowPlayFixture {};

TEST_F(SettingsScreenWindowTest, ClicksApplyTheWindowAtOnceAndARebindingTakesTheNextKey) {
  console("load MainMenu");
  play(2);
  console("advance 1");  // a press in the menu's first moments is dropped
  press("/Canvas/MainPanel/Settings");
  press("/Canvas/SettingsPanel/More");
  ASSERT_EQ(console("get active-in-hierarchy /Canvas/SettingsScreen"), "true\n");

  press("/Canvas/SettingsScreen/Window1");
  EXPECT_TRUE(app_->window().fullscreen()) << "full screen at once";
  EXPECT_EQ(savedSettings().windowMode, Settings::WindowMode::Fullscreen);
  width_ = app_->window().width();  // where the buttons are now
  height_ = app_->window().height();
  press("/Canvas/SettingsScreen/Window0");
  width_ = app_->window().width();
  height_ = app_->window().height();
  EXPECT_FALSE(app_->window().fullscreen());
  EXPECT_EQ(savedSettings().windowMode, Settings::WindowMode::Windowed);
  press("/Canvas/SettingsScreen/VolumeDown");
  EXPECT_EQ(savedSettings().masterVolume, 0.9f);

  press("/Canvas/SettingsScreen/Keys");
  press("/Canvas/KeysScreen/Change1");  // brake
  ASSERT_EQ(console("get active-in-hierarchy /Canvas/KeyPrompt"), "true\n");
  // F11 is the full screen key: while the screen waits, it is the new key and nothing else.
  key(SDLK_F11, true);
  key(SDLK_F11, false);
  play(2);
  EXPECT_FALSE(app_->window().fullscreen()) << "the waiting screen took the key";
  EXPECT_EQ(console("get active-in-hierarchy /Canvas/KeyPrompt"), "false\n");
  const Settings s = savedSettings();
  EXPECT_EQ(s.keys.keys(InputAction::Brake), (std::vector<std::string>{"F11", "Down"}));
  EXPECT_TRUE(s.keys.keys(InputAction::Fullscreen).empty());

  // Escape while it waits cancels the rebinding and is no back press: the key screen stays.
  press("/Canvas/KeysScreen/Change0");
  key(SDLK_ESCAPE, true);
  key(SDLK_ESCAPE, false);
  play(2);
  EXPECT_EQ(console("get active-in-hierarchy /Canvas/KeyPrompt"), "false\n");
  EXPECT_EQ(console("get active-in-hierarchy /Canvas/KeysScreen"), "true\n");
  EXPECT_EQ(savedSettings().keys.keys(InputAction::Throttle),
            (std::vector<std::string>{"W", "Up"}));
  // Now Escape is the screen's back again.
  key(SDLK_ESCAPE, true);
  key(SDLK_ESCAPE, false);
  play(2);
  EXPECT_EQ(console("get active-in-hierarchy /Canvas/KeysScreen"), "false\n");
  EXPECT_EQ(console("get active-in-hierarchy /Canvas/SettingsScreen"), "true\n");
}

}  // namespace
}  // namespace nh::window_play
