#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "backends/gl/GlRenderer.h"
#include "backends/sdl/SdlWindow.h"

namespace nh {

class Console;
class Engine;

// The game in a window: SDL events in, engine frames, the renderer's frame out. Also the
// offscreen window of `--headless --render` runs and the frame-time benchmark.
class WindowApp {
 public:
  using Clock = std::chrono::steady_clock;

  // Nothing, with the reason in `error`, when no window or GL context can be had.
  static std::unique_ptr<WindowApp> open(Engine& engine, const SdlWindow::Options& options,
                                         std::string& error);
  ~WindowApp();

  // Plays from the boot screen until the window closes. With a console and a script, runs one
  // script line per frame (a `quit` or the script's end closes the window). Returns the exit
  // status: 1 when the script printed an error line, else 0.
  int play(Console* console, std::istream* script, std::ostream& out, Clock::time_point launch);
  // Draws the engine's current state and writes it as a PNG; "" or what went wrong.
  std::string screenshot(const std::string& path);
  // Drives a fixed route through the city and prints the frame-time line.
  int benchmark(std::ostream& out, int frames);
  // One frame drawn (not swapped) of the engine's current state.
  void draw(double dt);

  GlRenderer& renderer() { return *renderer_; }
  SdlWindow& window() { return *window_; }

  // Stand-in 2D layer until the UI layout lands: a dim sheet under an open panel and a rectangle
  // per selectable button of the topmost panel (or of the driving controls).
  static UiDrawList placeholderUi(Engine& engine, int width, int height);

 private:
  WindowApp(Engine& engine, std::unique_ptr<SdlWindow> window);
  // False when the window was closed.
  bool pumpEvents();

  Engine& engine_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<GlRenderer> renderer_;
  float mouseDx_ = 0;  // pixels moved this frame
  bool screenshotRequested_ = false;
};

}  // namespace nh
