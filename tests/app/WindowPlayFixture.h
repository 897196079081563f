#pragma once

// The window played as a person plays it: SDL events in the queue, the player's session attached,
// the window's own loop running. Shared by the window play-through tests; run under
// tools/with-xvfb.sh.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "TestHelpers.h"
#include "app/Console.h"
#include "app/GameRoot.h"
#include "app/GameSetup.h"
#include "app/PlayerSession.h"
#include "app/WindowApp.h"
#include "platform/core/Engine.h"
#include "platform/kits/SimulatedAdNetwork.h"
#include "platform/kits/VehicleController.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/services/Settings.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/UiSystem.h"

namespace nh::window_play {

namespace fs = std::filesystem;

class WindowPlayFixture : public ::testing::Test {
 public:
  static constexpr int kWidth = 640, kHeight = 360;  // pixels; small, so llvmpipe keeps up

  void SetUp() override {
    // SDL's sound driver for the session: "dummy" plays nothing, "disk" writes the mix to
    // SDL_DISKAUDIOFILE.
    audioDriverEnv_.emplace("SDL_AUDIODRIVER", audioDriver_);
    char pattern[] = "/tmp/nh-window-play-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    EngineConfig config = gameEngineConfig(NH_SOURCE_DIR "/assets", false);
    config.prefs = std::make_unique<MemoryPreferenceStore>();
    session_ = std::make_unique<PlayerSession>(
        PlayerSession::Options{NH_SOURCE_DIR "/assets", dir_ / "settings.toml",
                               record_ ? std::optional<fs::path>(recording()) : std::nullopt},
        messages_);
    GameRoot::addSession(config, *session_);
    engine_ = std::make_unique<Engine>(std::move(config));
    engine_->events().setEchoErrors(false);
    SdlWindow::Options o;
    o.width = width_;
    o.height = height_;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    app_ = WindowApp::open(*engine_, o, NH_SOURCE_DIR "/assets", error);
    ASSERT_TRUE(app_) << "no window: " << error;
    // The window's own actions, as the game wires them.
    session_->attach(*engine_, {[this] { app_->toggleFullscreen(); },
                                [this] { app_->requestScreenshot(); }, [this] { app_->back(); }});
    app_->setSession(session_.get());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own opening events
  }
  void TearDown() override {
    app_.reset();
    engine_.reset();
    session_.reset();
    audioDriverEnv_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // One console line, outside the window's loop; its output.
  std::string console(const std::string& line) {
    Console c(*engine_, engine_->adNetwork());
    std::ostringstream out;
    EXPECT_TRUE(c.execute(line, out)) << line << ": " << out.str();
    return out.str();
  }
  // `frames` turns of the window's loop (events, frame, drawing), the queued events first. With
  // `unseen`, each turn runs that many more frames before the one it draws (the input is read at
  // every frame), so a long drive costs fewer pictures.
  void play(int frames, int unseen = 0) {
    Console c(*engine_, engine_->adNetwork());
    const std::string line = unseen > 0
                                 ? "advance " + std::to_string(unseen / engine_->frameRate()) + "\n"
                                 : std::string("# a frame\n");
    std::string script;
    for (int i = 0; i < frames; ++i) script += line;
    std::istringstream in(script);
    std::ostringstream out;
    EXPECT_EQ(app_->play(&c, &in, out, WindowApp::Clock::now()), 0) << out.str();
  }
  static void push(const SDL_Event& e) {
    SDL_Event copy = e;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
  }
  static void click(float x, float y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = static_cast<Sint32>(x);
      e.button.y = static_cast<Sint32>(y);
      push(e);
    }
  }
  // A touch screen's finger going down, moving or lifting at (x, y) as shares of the window.
  static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = type == SDL_FINGERUP ? 0 : 1;
    push(e);
  }
  // A finger at a point of the drawable (pixels), as the window turns it into a share.
  void fingerAt(Uint32 type, SDL_FingerID id, Vec2 pixels) {
    finger(type, id, pixels.x / static_cast<float>(app_->window().width()),
           pixels.y / static_cast<float>(app_->window().height()));
  }
  static void key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = k;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    push(e);
  }
  // The centre of an object's laid-out rectangle in the window, as the UI lays it out now.
  std::pair<float, float> centre(const std::string& path) {
    const UiScreen screen(*engine_, width_, height_);
    for (const auto& e : screen.elements()) {
      if (e.object && e.object->path() == path) {
        return {e.rect.x + e.rect.w / 2, e.rect.y + e.rect.h / 2};
      }
    }
    ADD_FAILURE() << "not on screen: " << path;
    return {-1, -1};
  }
  // Turns of the loop until `done` holds or `seconds` of real time have gone by.
  template <class F>
  bool playUntil(F done, double seconds = 5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      play(1);
    }
    return true;
  }
  Settings savedSettings() {
    std::ostringstream ignored;
    return Settings::load(dir_ / "settings.toml", ignored);
  }
  float speedKmh() {
    SceneObject* truck = selectedTruck(*engine_);
    return truck && truck->get<VehicleController>() ? truck->get<VehicleController>()->speedKmh()
                                                    : -1;
  }

  // A click on an object's rectangle, then a few turns of the loop for it to act (and any
  // interstitial it brought closed).
  void press(const std::string& path) {
    const auto [x, y] = centre(path);
    click(x, y);
    play(3);
    closeAd();
  }
  // While an interstitial holds the game's frames: waits for its close button, as a person
  // must, and clicks it.
  void closeAd() {
    if (!app_->ui().framesPaused()) return;
    // Its delay is real time that the loop counts from turn to turn: many turns a call.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!app_->ui().adClosable() && std::chrono::steady_clock::now() < end) play(20);
    ASSERT_TRUE(app_->ui().adClosable()) << "the ad's close button never came";
    const UiRect r = app_->ui().adCloseRect();
    click(r.x + r.w / 2, r.y + r.h / 2);
    play(2);
    ASSERT_FALSE(app_->ui().framesPaused()) << "the ad did not close";
  }

  fs::path recording() const { return dir_ / "session.txt"; }  // with record_

  int width_ = kWidth, height_ = kHeight;  // the window's, set before SetUp
  bool record_ = false;                    // --record into recording(), set before SetUp
  std::string audioDriver_ = "dummy";
  std::optional<test::ScopedEnv> audioDriverEnv_;  // set for the session, from SetUp
  fs::path dir_;
  std::ostringstream messages_;
  std::unique_ptr<PlayerSession> session_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<WindowApp> app_;
};

}  // namespace nh::window_play
