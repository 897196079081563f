// The window played as a person plays it: SDL events in the queue, the player's session attached,
// the window's own loop running. Run under tools/with-xvfb.sh.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "TestHelpers.h"
#include "WindowPlayFixture.h"
#include "app/Console.h"
#include "app/GameSetup.h"
#include "app/PlayerSession.h"
#include "app/WindowApp.h"
#include "backends/gl/GlRenderer.h"
#include "platform/backend/Renderer.h"
#include "platform/components/Rigidbody.h"
#include "platform/core/Engine.h"
#include "platform/kits/ChaseCamera.h"
#include "platform/kits/VehicleController.h"
#include "platform/services/Device.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/services/Settings.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/UiSystem.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

using WindowAppPlayTest = window_play::WindowPlayFixture;

// A click of the mouse on a menu button does what the console's `click` of it does; a click on
// empty screen does nothing.
TEST_F(WindowAppPlayTest, AMouseClickOnAMenuButtonChangesTheScene) {
  console("load MainMenu");
  play(2);
  click(2, kHeight - 2);  // a corner with no button
  play(3);
  EXPECT_EQ(console("get scene"), "MainMenu\n");
  const auto [x, y] = centre("/Canvas/MainPanel/Play");
  click(x, y);
  play(3);
  EXPECT_EQ(console("get scene"), "Garage\n") << "the console's click of Play opens the garage";
}

// Exit, then Yes, closes the window at the next turn of its loop: a person's game (no script)
// returns with status 0 and the progress made before is in the store. A quit signal after five
// seconds stands in for the player closing a window that never quits.
TEST_F(WindowAppPlayTest, ExitThenYesOnTheMainMenuClosesTheWindow) {
  console("load MainMenu");
  console("set pref TotalCash 1500");
  play(2);
  console("advance 1");  // a press in the menu's first moments is dropped
  press("/Canvas/MainPanel/Exit");
  ASSERT_EQ(console("get active-in-hierarchy /Canvas/ExitPanel"), "true\n");
  const auto [x, y] = centre("/Canvas/ExitPanel/Yes");
  click(x, y);
  const SDL_TimerID guard = SDL_AddTimer(
      5000,
      [](Uint32, void*) -> Uint32 {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        return 0;
      },
      nullptr);
  ASSERT_NE(guard, 0) << SDL_GetError();
  const long long before = engine_->time().frameCount;
  std::ostringstream out;
  EXPECT_EQ(app_->play(nullptr, nullptr, out, WindowApp::Clock::now()), 0);
  SDL_RemoveTimer(guard);
  EXPECT_TRUE(engine_->device().quitRequested());
  EXPECT_LE(engine_->time().frameCount - before, 1) << "frames run after Yes";
  EXPECT_EQ(engine_->prefs().getInt("TotalCash"), 1500);
}

// Held keys drive the truck only while the driving controls show: W held through the level's
// loading panel moves nothing; held once the drive runs, the truck's speed rises; let go, the
// throttle is off again.
TEST_F(WindowAppPlayTest, HeldKeysDriveTheTruckOnceTheDrivingControlsShow) {
  console("set pref Modes 1");
  console("set static LevelSelection.LevelNo 0");
  console("load scene_night");
  key(SDLK_w, true);
  play(30);
  EXPECT_EQ(console("get active-in-hierarchy GameManager.ui"), "false\n");
  EXPECT_EQ(engine_->input().axis("Vertical"), 0) << "no throttle while the loading panel shows";
  key(SDLK_w, false);
  play(1);

  console("until 60 active-in-hierarchy GameManager.ui = true");
  ASSERT_EQ(console("get active-in-hierarchy GameManager.ui"), "true\n");
  const float before = speedKmh();
  ASSERT_GE(before, 0) << "no truck in the mission scene";
  key(SDLK_w, true);
  // The loop runs at the machine's pace, so count game time rather than frames: two seconds.
  const double start = engine_->time().time;
  for (int i = 0; i < 200 && engine_->time().time - start < 2.0; ++i) play(10);
  EXPECT_GT(engine_->input().axis("Vertical"), 0);
  // A loaded truck gathers about 5 km/h in its first two seconds from rest.
  EXPECT_GT(speedKmh(), before + 2) << "km/h after two seconds of full throttle";
  key(SDLK_w, false);
  // The throttle eases off over a third of a second of real time, however fast frames come.
  const auto released = WindowApp::Clock::now();
  while (engine_->input().axis("Vertical") != 0 &&
         WindowApp::Clock::now() - released < std::chrono::seconds(3)) {
    play(5);
  }
  EXPECT_EQ(engine_->input().axis("Vertical"), 0);
  EXPECT_LT(WindowApp::Clock::now() - released, std::chrono::seconds(3));
}

// The window's own keys act while an interstitial holds the game's frames: F11 goes full screen
// and the settings file says so, F12 saves a screenshot in the player's data folder.
TEST_F(WindowAppPlayTest, FullscreenAndScreenshotKeysWorkWhileAnInterstitialShows) {
  const test::ScopedEnv dataHome("XDG_DATA_HOME", (dir_ / "data").string());
  console("boot");
  console("advance 2");
  console("call AdManager ShowInterstitial");
  play(1);
  ASSERT_TRUE(app_->ui().framesPaused());
  const long long frames = engine_->time().frameCount;
  for (SDL_Keycode k : {SDLK_F11, SDLK_F12}) {
    key(k, true);
    key(k, false);
  }
  play(2);
  EXPECT_EQ(engine_->time().frameCount, frames) << "the game's frames still wait";
  EXPECT_TRUE(app_->window().fullscreen());
  EXPECT_EQ(savedSettings().windowMode, Settings::WindowMode::Fullscreen);
  int pngs = 0;
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(dir_ / "data" / "nighthaul" / "screenshots", ec)) {
    pngs += f.path().extension() == ".png";
  }
  EXPECT_EQ(pngs, 1);
}

// The player's window settings are followed while playing: a window the player resizes keeps its
// new size in the settings file, and an edit of the file resizes the window and sets the 3D view's
// resolution scale over the quality level's.
TEST_F(WindowAppPlayTest, WindowSizeIsSavedAndAnEditedSettingsFileIsApplied) {
  console("boot");
  messages_.str("");  // the first run's "no settings file yet"
  SDL_SetWindowSize(app_->window().handle(), 720, 480);
  ASSERT_TRUE(playUntil([&] { return savedSettings().windowWidth == 720; }))
      << "the resized window's size is saved";
  EXPECT_EQ(savedSettings().windowHeight, 480);

  std::ofstream(dir_ / "settings.toml") << "[window]\nwidth = 800\nheight = 600\n"
                                        << "vsync = false\nresolution_scale = 0.5\n";
  ASSERT_TRUE(playUntil([&] { return app_->window().width() == 800; }))
      << "the edited file's size is applied";
  EXPECT_EQ(app_->window().height(), 600);
  app_->draw(1.0 / 60);
  const float quality = GlRenderer::quality(engine_->device().qualityLevel()).resolutionScale;
  EXPECT_EQ(app_->renderer().stats().viewWidth, std::lround(800 * quality * 0.5f));
  EXPECT_EQ(app_->renderer().stats().viewHeight, std::lround(600 * quality * 0.5f));
  EXPECT_EQ(messages_.str(), "") << "the saved and the edited file read cleanly";
}

// A whole level played as a person plays it: mouse clicks from the main menu through the garage,
// the mode and the level choice into parking level 1, then held keys (W to roll, A and D to keep
// the truck's nose on the bay) until the truck stops in the bay and the complete panel shows.
// The scenes' own waits run as console advances so the test stays short; the drive runs in the
// window's loop.
TEST_F(WindowAppPlayTest, ParkingLevelOnePlayedByMouseAndKeysToTheCompletePanel) {
  console("load MainMenu");
  play(2);
  console("advance 1");  // a press in the menu's first moments is dropped
  press("/Canvas/MainPanel/Play");
  ASSERT_EQ(console("get scene"), "Garage\n");
  press("/Canvas/Select");
  ASSERT_EQ(console("get scene"), "Modes_Selection\n");
  press("/Canvas/Parking");
  console("advance 4.1");
  ASSERT_EQ(console("get scene"), "Level_Selection_Parking\n");
  play(2);
  press("/Canvas/LevelPanel/Level1");
  console("advance 6.1");
  ASSERT_EQ(console("get scene"), "scenenightParking\n");
  console("until 10 active-in-hierarchy GameManagerParking.parking_UI = true");
  console("advance 7.1");  // the loading panel over the controls
  ASSERT_EQ(console("get active-in-hierarchy GameManagerParking.Panels[4]"), "false\n");

  SceneObject* truck = selectedTruck(*engine_);
  ASSERT_NE(truck, nullptr);
  const Vec3 bay{0, 0, 37};  // the level's bay, straight ahead of the spawn (metres)
  bool w = false, a = false, d = false;
  const auto hold = [](SDL_Keycode k, bool& held, bool want) {
    if (held != want) key(k, want);
    held = want;
  };
  const double start = engine_->time().time;
  bool stopped = false;
  // Game time: the drive takes about 25 s at a walking pace.
  while (!stopped && engine_->time().time - start < 60) {
    Vec3 to = bay - truck->position();
    to.y = 0;
    const Vec3 f = truck->forward();
    // Degrees the nose is off the bay: positive means the bay lies to the right.
    const float off =
        std::remainder((std::atan2(to.x, to.z) - std::atan2(f.x, f.z)) * 57.29578f, 360.0f);
    hold(SDLK_d, d, off > 2);
    hold(SDLK_a, a, off < -2);
    hold(SDLK_w, w, speedKmh() < 10);
    play(3);
    // The bay holds the truck fast once it is in (its drag rises to 12).
    stopped = truck->get<Rigidbody>()->drag == 12;
    ASSERT_EQ(console("get active-in-hierarchy GameManagerParking.Panels[1]"), "false\n")
        << "failed at " << truck->position();
  }
  ASSERT_TRUE(stopped) << "never reached the bay; stands at " << truck->position();
  hold(SDLK_w, w, false);
  hold(SDLK_a, a, false);
  hold(SDLK_d, d, false);
  play(2);
  console("advance 15");  // the bay's wait before the complete panel
  play(2);
  EXPECT_EQ(console("get active-in-hierarchy GameManagerParking.Panels[0]"), "true\n");
  EXPECT_EQ(console("get pref UnlockLevelparking0"), "1\n");
}

// The camera key, pressed in the window during parking level 1's drive, steps the chase camera
// rig through its views and round to the chase view again.
class WindowAppCameraKeyTest : public window_play::WindowPlayFixture {
 protected:
  WindowAppCameraKeyTest() { width_ = 1280, height_ = 720; }  // the first-time player's window
};

TEST_F(WindowAppCameraKeyTest, TheCameraKeyStepsTheViews) {
  console("set static LevelSelection_Parking.LevelNo 0");
  console("load scenenightParking");
  console("until 30 active-in-hierarchy GameManagerParking.parking_UI = true");
  ASSERT_EQ(console("get active-in-hierarchy GameManagerParking.parking_UI"), "true\n");
  console("advance 8");  // the loading panel over the controls goes
  ChaseCamera* rig = nullptr;
  for (ChaseCamera* c : engine_->active<ChaseCamera>()) rig = c;
  ASSERT_NE(rig, nullptr);
  play(30);
  const ChaseCamera::View order[] = {ChaseCamera::View::High, ChaseCamera::View::Cab,
                                     ChaseCamera::View::Chase};
  for (const ChaseCamera::View want : order) {
    key(SDLK_c, true);
    key(SDLK_c, false);
    play(40);
    EXPECT_EQ(rig->view, want);
  }
}

}  // namespace
}  // namespace nh
