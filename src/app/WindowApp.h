#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/SdlWindow.h"
#include "platform/core/Math.h"
#include "platform/render/FrameDescriber.h"

namespace nh {

class Console;
class Engine;
class GlRenderer;
class PlayerSession;
class Settings;
class Renderer;
class UiSystem;

// The game in a window: SDL events in, engine frames, the renderer's frame out. Also the
// offscreen window of `--headless --render` runs and the frame-time benchmark.
class WindowApp {
 public:
  using Clock = std::chrono::steady_clock;

  // The game's window, made with the engine by GameRoot: `gl` is the engine's renderer, drawing
  // into `window` from the engine's first frame; both outlive the app. The loop reaches the
  // renderer through the engine's Renderer interface only. The UI's font comes from `assetsDir`
  // (or the Debian fonts package).
  static std::unique_ptr<WindowApp> open(Engine& engine, SdlWindow& window, GlRenderer& gl,
                                         const std::string& assetsDir);
  // A window of its own for an engine that exists already (tests, tools): its OpenGL renderer
  // takes the engine's pictures over until the app closes, and the renderer it replaced then
  // gets them back. Nothing, with the reason in `error`, when no window or GL context can be had.
  static std::unique_ptr<WindowApp> open(Engine& engine, const SdlWindow::Options& options,
                                         const std::string& assetsDir, std::string& error);
  ~WindowApp();

  // Plays from the boot screen until the window closes or the game asks to quit (the main menu's
  // exit question answered yes). With a console and a script, runs one script line per frame (a
  // `quit`, the game's own quit or the script's end closes the window). Returns the exit status:
  // 1 when the script printed an error line, else 0.
  int play(Console* console, std::istream* script, std::ostream& out, Clock::time_point launch);
  // The same loop a turn at a time, for a host that calls back once per frame (the browser):
  // start() once, then step() each frame until it returns false, then finish() for the status.
  // play() is exactly these three.
  void start(Console* console, std::istream* script, std::ostream& out, Clock::time_point launch);
  // One turn: the events, one engine frame (unless an interstitial holds the frames), the UI and
  // the picture swapped. False when the run is over: the window closed, the script ended or
  // asked to quit, or the launch probe has its first frame.
  bool step();
  int finish();
  // Draws the engine's current state and writes it as a PNG; "" or what went wrong.
  std::string screenshot(const std::string& path);
  // Drives a fixed route through the city and prints the frame-time line.
  int benchmark(std::ostream& out, int frames, bool offroad = false);
  // One frame drawn (not swapped) of the engine's current state: described here, then drawn by
  // the renderer from that description alone.
  void draw(double dt);
  // What the pictures are drawn from: its camera director eases the chase view between them.
  FrameDescriber& frames() { return frames_; }

  // The player's settings, sound and controls: every SDL event goes to it, and it hears of every
  // frame. Without one (tests, --render) the mouse alone feeds the pointer and "Mouse X".
  // The session's resolution scale takes effect at once; its window size, mode and vsync are the
  // caller's to give at open (a command line may override them).
  void setSession(PlayerSession* session);
  // Applies the player's window settings: the windowed size, the mode, vsync, the 3D view's
  // resolution scale. The loop does this whenever the settings file changes on disk.
  void applySettings(const Settings& settings);
  // Between windowed and full screen; with a session, the new mode is saved in its settings.
  void toggleFullscreen();
  void requestScreenshot() { screenshotRequested_ = true; }
  // Escape or B where no drive runs: the screen's back button, through the UI.
  void back();

  Renderer& renderer();
  UiSystem& ui() { return *ui_; }
  SdlWindow& window() { return *window_; }

 private:
  WindowApp(Engine& engine, SdlWindow& window, GlRenderer& gl, const std::string& assetsDir);
  // False when the window was closed.
  bool pumpEvents();
  // The UI and the touch controls laid out for the drawable's size now.
  void syncSize();
  // A window position (points) in drawable pixels.
  Vec2 toPixels(float x, float y) const;
  // Saves a changed window size once the player has stopped resizing; follows edits of the file.
  void keepSettings(Clock::time_point now);

  Engine& engine_;
  std::unique_ptr<SdlWindow> ownWindow_;  // a window of the app's own (the second open)
  std::unique_ptr<Renderer> replaced_;    // the engine's renderer before the app's own window
  SdlWindow* window_;
  GlRenderer* gl_;  // the engine's renderer while the window is open
  FrameDescriber frames_;
  std::unique_ptr<UiSystem> ui_;
  PlayerSession* session_ = nullptr;
  float mouseDx_ = 0;  // pixels moved this frame
  bool screenshotRequested_ = false;
  float resolutionScale_ = 1;  // the player's, over the quality level's
  bool sizeUnsaved_ = false;
  Clock::time_point sizeChangedAt_, settingsCheckedAt_;
  // The loop's own state between step() calls.
  struct Loop {
    Console* console = nullptr;
    std::istream* script = nullptr;
    std::ostream* out = nullptr;
    Clock::time_point launch, last, lastStep;
    bool firstFrame = true;
    std::string line;
  };
  Loop loop_;
  int settingsListener_ = 0;  // on the engine's player settings, while a session is set
};

}  // namespace nh
