#include "app/WindowApp.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string_view>

#include "app/Console.h"
#include "app/GameRoot.h"
#include "app/GameSetup.h"
#include "app/LaunchBenchmark.h"
#include "app/PlayerSession.h"
#include "backends/gl/GlRenderer.h"
#include "backends/gl/PngWriter.h"
#include "backends/sdl/SdlInputSource.h"
#include "platform/components/Button.h"
#include "platform/components/Route.h"
#include "platform/core/Engine.h"
#include "platform/kits/SimulatedAdNetwork.h"
#include "platform/kits/VehicleController.h"
#include "platform/services/Device.h"
#include "platform/services/PlayerSettings.h"
#include "platform/services/Settings.h"
#include "platform/services/UserFolders.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiSystem.h"

namespace nh {

namespace {

// "Mouse X" per pixel of horizontal pointer movement in a frame.
constexpr float kMouseXPerPixel = 0.1f;
// A resized window's size is saved once it has stayed this long (seconds): a drag makes many.
constexpr double kSizeSettleSeconds = 0.5;
// How often the settings file is looked at for the player's edits (seconds).
constexpr double kSettingsCheckSeconds = 0.5;
// The longest frame a person's game takes (seconds of game time): below 10 frames a second the
// game slows down rather than jump.
constexpr double kMaxFrameStep = 0.1;

SdlWindow::Mode windowModeOf(Settings::WindowMode m) {
  switch (m) {
    case Settings::WindowMode::Fullscreen:
      return SdlWindow::Mode::Fullscreen;
    case Settings::WindowMode::Borderless:
      return SdlWindow::Mode::Borderless;
    default:
      return SdlWindow::Mode::Windowed;
  }
}

Settings::WindowMode settingsModeOf(SdlWindow::Mode m) {
  switch (m) {
    case SdlWindow::Mode::Fullscreen:
      return Settings::WindowMode::Fullscreen;
    case SdlWindow::Mode::Borderless:
      return Settings::WindowMode::Borderless;
    default:
      return Settings::WindowMode::Windowed;
  }
}

// Where F12 puts its screenshots: $XDG_DATA_HOME/nighthaul/screenshots, else
// ~/.local/share/nighthaul/screenshots.
std::filesystem::path screenshotFolder() {
  return xdgFolder("XDG_DATA_HOME", std::filesystem::path(".local") / "share") / "nighthaul" /
         "screenshots";
}

}  // namespace

WindowApp::WindowApp(Engine& engine, SdlWindow& window, GlRenderer& gl,
                     const std::string& assetsDir)
    : engine_(engine), window_(&window), gl_(&gl), ui_(std::make_unique<UiSystem>(engine)) {
  if (auto problem = ui_->loadFont(UiFont::defaultPath(assetsDir)); !problem.empty()) {
    std::cerr << "nighthaul: " << problem << "; the screens show no text\n";
  }
  // The signs in the world are lettered in the same font (their boards show without it).
  gl_->loadSignFont(UiFont::defaultPath(assetsDir));
  gl_->setAssetsDir(assetsDir);
  ui_->resize(window_->width(), window_->height());
}

WindowApp::~WindowApp() {
  if (settingsListener_) engine_.settings().removeListener(settingsListener_);
  // The GL objects of a window of the app's own go before its context.
  if (replaced_) engine_.setRenderer(std::move(replaced_));
  ownWindow_.reset();
}

Renderer& WindowApp::renderer() {
  return engine_.renderer();
}

std::unique_ptr<WindowApp> WindowApp::open(Engine& engine, SdlWindow& window, GlRenderer& gl,
                                           const std::string& assetsDir) {
  return std::unique_ptr<WindowApp>(new WindowApp(engine, window, gl, assetsDir));
}

std::unique_ptr<WindowApp> WindowApp::open(Engine& engine, const SdlWindow::Options& options,
                                           const std::string& assetsDir, std::string& error) {
  auto window = SdlWindow::open(options, error);
  if (!window) return nullptr;
  auto gl = GameRoot::windowRenderer(error);
  if (!gl) return nullptr;
  GlRenderer& drawing = *gl;
  std::unique_ptr<Renderer> replaced = engine.setRenderer(std::move(gl));
  std::unique_ptr<WindowApp> app(new WindowApp(engine, *window, drawing, assetsDir));
  app->ownWindow_ = std::move(window);
  app->replaced_ = std::move(replaced);
  return app;
}

void WindowApp::setSession(PlayerSession* session) {
  session_ = session;
  if (settingsListener_) engine_.settings().removeListener(settingsListener_);
  settingsListener_ = 0;
  // Every saved change of the player's settings (the settings screen, F11, an edit of the file)
  // reaches the window at once.
  if (session) {
    settingsListener_ =
        engine_.settings().addListener([this](const Settings& s) { applySettings(s); });
  }
  resolutionScale_ = session ? session->settings().resolutionScale : 1;
  settingsCheckedAt_ = Clock::now();
  ui_->setTouchControls(session ? &session->touchControls() : nullptr);
  syncSize();  // the touch controls laid out for the window as it opened
  // The recording gets the buttons the player clicks on screen.
  ui_->setUseListener([session](const SceneObject& button, UiUse use) {
    if (session && use == UiUse::Click) session->clicked(button.path());
  });
  ui_->setAdCloseListener([session] {
    if (session) session->adClosed();
  });
}

void WindowApp::applySettings(const Settings& settings) {
  window_->setWindowedSize(settings.windowWidth, settings.windowHeight);
  window_->setMode(windowModeOf(settings.windowMode));
  window_->setVsync(settings.vsync);
  resolutionScale_ = settings.resolutionScale;
  sizeUnsaved_ = false;
  ui_->resize(window_->width(), window_->height());
}

void WindowApp::toggleFullscreen() {
  using Mode = SdlWindow::Mode;
  Mode next = Mode::Windowed;
  if (!window_->fullscreen()) {
    const bool borderless =
        session_ && session_->settings().windowMode == Settings::WindowMode::Borderless;
    next = borderless ? Mode::Borderless : Mode::Fullscreen;
  }
  if (!window_->setMode(next) || !session_) return;
  session_->settings().windowMode = settingsModeOf(next);
  session_->saveSettings();
}

void WindowApp::keepSettings(Clock::time_point now) {
  if (!session_) return;
  if (sizeUnsaved_ &&
      std::chrono::duration<double>(now - sizeChangedAt_).count() >= kSizeSettleSeconds) {
    sizeUnsaved_ = false;
    session_->saveSettings();
  }
  if (std::chrono::duration<double>(now - settingsCheckedAt_).count() >= kSettingsCheckSeconds) {
    settingsCheckedAt_ = now;
    session_->reloadIfChanged();  // the window hears of it as a listener
  }
}

void WindowApp::back() {
  ui_->navigate(UiNav::Back);
}

void WindowApp::draw(double dt) {
  RenderView view;
  view.frame = engine_.picture();
  view.world = &frames_.describe(engine_, dt);
  view.width = window_->width();
  view.height = window_->height();
  view.dt = dt;
  view.ui = &ui_->build(view.width, view.height);
  view.resolutionScale = resolutionScale_;
  renderer().draw(view);
}

std::string WindowApp::screenshot(const std::string& path) {
  draw(0);
  const int w = window_->width(), h = window_->height();
  const auto pixels = renderer().readPixels(w, h);
  if (auto e = renderer().takeDrawError(); !e.empty()) {
    return "the frame could not be drawn (" + e + ")";
  }
  if (!PngWriter::write(path, w, h, pixels)) return "cannot write the PNG file \"" + path + "\"";
  return {};
}

void WindowApp::syncSize() {
  ui_->resize(window_->width(), window_->height());
  if (session_) {
    session_->setWindowSize(window_->windowWidth(), window_->windowHeight(), window_->width(),
                            window_->height());
  }
}

Vec2 WindowApp::toPixels(float x, float y) const {
  // SDL gives the mouse in window points; the picture and the UI are laid out in the drawable's
  // pixels, more of them on a high-density screen.
  const float sx = static_cast<float>(window_->width()) /
                   static_cast<float>(std::max(window_->windowWidth(), 1));
  const float sy = static_cast<float>(window_->height()) /
                   static_cast<float>(std::max(window_->windowHeight(), 1));
  return {x * sx, y * sy};
}

bool WindowApp::pumpEvents() {
  SDL_Event e;
  Input& input = engine_.input();
  // Every turn, so a size or density change that came without an event of its own (a move to
  // another display) is seen too.
  syncSize();
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT) syncSize();  // before the events that follow use it
    // A screen waiting for the key of a binding takes the next key pressed, and nothing else
    // sees it.
    if (e.type == SDL_KEYDOWN && !e.key.repeat && engine_.settings().capturingKey()) {
      const std::string key = SdlInputSource::keyName(e.key.keysym.sym);
      if (session_) session_->keyCaptured(key);
      engine_.settings().keyPressed(key);
      engine_.flush();
      continue;
    }
    if (session_) session_->handle(e);
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // The player resized the window: its size is the one to come back to.
          if (session_ && !window_->fullscreen()) {
            Settings& s = session_->settings();
            const int w = std::clamp(window_->windowWidth(), 320, 16384);
            const int h = std::clamp(window_->windowHeight(), 240, 16384);
            if (w != s.windowWidth || h != s.windowHeight) {
              s.windowWidth = w;
              s.windowHeight = h;
              window_->setWindowedSize(w, h);
              sizeUnsaved_ = true;
              sizeChangedAt_ = Clock::now();
            }
          }
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !session_) {
          ui_->focusLost();  // with a session, its controls pause the drive
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // A touch's copy as a mouse event is taken once, as the finger below.
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
        const Vec2 p = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (down) {
          ui_->pointerDown(p.x, p.y);
        } else {
          ui_->pointerUp(p.x, p.y);
        }
        if (!session_) input.setPointer(down ? Input::Pointer::Down : Input::Pointer::Up);
        break;
      }
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        const Vec2 p = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        ui_->pointerMoved(p.x, p.y);
        mouseDx_ += static_cast<float>(e.motion.xrel);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP: {
        // Shares of the window: of the drawable's pixels.
        const float x = e.tfinger.x * static_cast<float>(window_->width());
        const float y = e.tfinger.y * static_cast<float>(window_->height());
        const auto id = static_cast<long long>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
          ui_->fingerDown(id, x, y);
        } else {
          ui_->fingerUp(id, x, y);
        }
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
        if (auto nav = UiSystem::navFor(SDL_GameControllerGetStringForButton(
                static_cast<SDL_GameControllerButton>(e.cbutton.button)))) {
          if (!(session_ && *nav == UiNav::Back)) ui_->navigate(*nav);
        }
        break;
      case SDL_KEYDOWN:
        if (auto nav = UiSystem::navFor(SDL_GetKeyName(e.key.keysym.sym))) {
          // Escape belongs to the session while a drive runs (the pause); elsewhere to the UI.
          if (!(session_ && *nav == UiNav::Back)) ui_->navigate(*nav);
        }
        if (!session_ && e.key.keysym.sym == SDLK_F12) screenshotRequested_ = true;
        if (!session_ && e.key.keysym.sym == SDLK_F11) toggleFullscreen();
        break;
      default:
        break;
    }
  }
  return true;
}

int WindowApp::play(Console* console, std::istream* script, std::ostream& out,
                    Clock::time_point launch) {
  start(console, script, out, launch);
  while (step()) {
  }
  return finish();
}

void WindowApp::start(Console* console, std::istream* script, std::ostream& out,
                      Clock::time_point launch) {
  if (!engine_.activeScene()) engine_.loadSceneNow(0);
  loop_ = Loop{};
  loop_.console = console;
  loop_.script = script;
  loop_.out = &out;
  loop_.launch = launch;
  loop_.last = Clock::now();
  // The first frame is one engine frame long, whatever the launch cost.
  loop_.lastStep =
      loop_.last - std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(1.0 / std::max(1.0, engine_.frameRate())));
}

bool WindowApp::step() {
  Console* console = loop_.console;
  std::istream* script = loop_.script;
  if (!pumpEvents()) return false;
  engine_.input().setAxis("Mouse X",
                          engine_.input().pointerHeld() ? mouseDx_ * kMouseXPerPixel : 0);
  mouseDx_ = 0;
  if (console && script) {
    if (!std::getline(*script, loop_.line)) return false;
    console->execute(loop_.line, *loop_.out);
    if (console->quitRequested() || engine_.device().quitRequested()) return false;
  }
  // While an interstitial shows, the game's frames wait, as on a phone; its close button counts
  // real time.
  if (!ui_->framesPaused()) {
    // A person's game runs in real time: each frame is as long as the real time since the
    // last (a slow machine shows fewer frames, not slow motion), at most kMaxFrameStep. A
    // script's frames are the engine's own, as the console runs them.
    const auto frameStart = Clock::now();
    const double step =
        script ? 1.0 / engine_.frameRate()
               : std::clamp(std::chrono::duration<double>(frameStart - loop_.lastStep).count(), 0.0,
                            kMaxFrameStep);
    loop_.lastStep = frameStart;
    engine_.runFrame(step);
    if (session_) session_->frameDone(step);
  } else {
    loop_.lastStep = Clock::now();  // the wait behind an interstitial is no game time
  }
  // The game asked to quit (the main menu's Yes): the window closes after this frame. Every
  // change of progress is already in the store, written when it was made.
  if (engine_.device().quitRequested()) return false;
  const auto now = Clock::now();
  const double dt =
      std::chrono::duration<double>(now - loop_.last).count();  // seconds of real time
  loop_.last = now;
  ui_->update(dt);
  if (session_) session_->holdSound(ui_->framesPaused());
  keepSettings(now);
  draw(dt);
  if (screenshotRequested_) {
    screenshotRequested_ = false;
    std::error_code ec;
    std::filesystem::create_directories(screenshotFolder(), ec);
    const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    const auto path =
        (screenshotFolder() / ("nighthaul-" + std::to_string(stamp) + ".png")).string();
    if (auto problem = screenshot(path); !problem.empty()) {
      std::cerr << "nighthaul: screenshot: " << problem << '\n';
    } else {
      std::cerr << "nighthaul: screenshot saved to " << path << '\n';
    }
  }
  window_->swap();
  if (loop_.firstFrame) {
    loop_.firstFrame = false;
    const auto drawn = Clock::now();
    if (const char* t = std::getenv("NIGHTHAUL_TIMING"); t && *t == '1') {
      const double ms = std::chrono::duration<double, std::milli>(drawn - loop_.launch).count();
      std::cerr << "nighthaul: first frame drawn " << std::fixed << std::setprecision(1) << ms
                << " ms after launch\n";
    }
    if (LaunchBenchmark::probing()) {
      LaunchBenchmark::report(*loop_.out, drawn);
      return false;
    }
  }
  return true;
}

int WindowApp::finish() {
  if (session_ && sizeUnsaved_) session_->saveSettings();
  sizeUnsaved_ = false;
  return loop_.console && loop_.console->errorCount() > 0 ? 1 : 0;
}

int WindowApp::benchmark(std::ostream& out, int frames, bool offroad) {
  // City level 1 (or the first off-road stage) through the level's start; then the route is
  // driven by placing the truck.
  Console console(engine_, engine_.adNetwork());
  std::ostringstream sink;
  const std::vector<const char*> start =
      offroad ? std::vector<const char*>{"set pref Modes 0", "load scene_night", "advance 50"}
              : std::vector<const char*>{"set pref Modes 1", "set static LevelSelection.LevelNo 0",
                                         "load scene_night", "advance 50"};
  for (const char* line : start) console.execute(line, sink);
  SceneObject* truck = selectedTruck(engine_);
  if (!truck) {
    out << "benchmark: no truck to drive in the mission scene\n";
    return 1;
  }
  // The city's route: up the main road, right along the harbour street, down the east avenue
  // (metres). Off-road: the stage's own route, its points on the ground.
  std::vector<Vec3> route{{0, 0.5f, -30},   {0, 0.5f, 260},   {8, 0.5f, 260},
                          {200, 0.5f, 260}, {200, 0.5f, 250}, {200, 0.5f, -110}};
  if (offroad) {
    const Route* stage = engine_.activeScene()
                             ? Route::firstActive(*engine_.activeScene(), engine_.prefs())
                             : nullptr;
    if (!stage || stage->points.size() < 2) {
      out << "benchmark: the off-road stage has no route\n";
      return 1;
    }
    route.clear();
    for (const Vec3& p : stage->points) route.push_back(p + Vec3{0, 0.5f, 0});
  }
  std::vector<float> lengths;
  float total = 0;
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    lengths.push_back(distance(route[i], route[i + 1]));
    total += lengths.back();
  }
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(frames));
  long long triangles = 0;
  int drawCalls = 0;
  // NIGHTHAUL_QUALITY=0..2 measures one quality level instead of the device's.
  if (const char* q = std::getenv("NIGHTHAUL_QUALITY"); q && *q >= '0' && *q <= '2' && !q[1]) {
    engine_.device().setQualityLevel(*q - '0', true);
  }
  // What the game does before a drive, untimed: its loading screens build the programs, and the
  // level's intro draws the scene's first picture (which builds its meshes).
  const auto before = Clock::now();
  while (!gl_->warmPrograms(engine_.device().qualityLevel(), 1e9)) {
  }
  const double warmMs = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
  const auto firstStart = Clock::now();
  draw(1.0 / 60);
  renderer().finish();
  const double firstMs =
      std::chrono::duration<double, std::milli>(Clock::now() - firstStart).count();
  std::cerr << std::fixed << std::setprecision(1) << "benchmark: before the drive, " << warmMs
            << " ms building the programs, " << firstMs << " ms for the scene's first picture\n";
  for (int f = 0; f < frames; ++f) {
    float along = total * static_cast<float>(f) / static_cast<float>(std::max(1, frames - 1));
    std::size_t seg = 0;
    while (seg + 1 < lengths.size() && along > lengths[seg]) along -= lengths[seg++];
    const Vec3 a = route[seg], b = route[seg + 1];
    truck->setPosition(lerp(a, b, along / std::max(lengths[seg], 0.001f)));
    truck->setRotation(Quat::lookRotation(b - a));
    pumpEvents();
    const auto start = Clock::now();
    engine_.runFrame();
    draw(1.0 / 60);
    window_->swap();
    renderer().finish();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    triangles += renderer().stats().triangles;
    drawCalls += renderer().stats().drawCalls;
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  auto at = [&](double q) {
    return sorted[std::min(sorted.size() - 1,
                           static_cast<std::size_t>(q * static_cast<double>(sorted.size())))];
  };
  out << std::fixed << std::setprecision(1) << "median " << at(0.5) << " ms, p95 " << at(0.95)
      << " ms, worst " << sorted.back() << " ms, " << drawCalls / frames << " draw calls, "
      << triangles / frames << " triangles\n";
  return 0;
}

}  // namespace nh
