#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace nh {

// The game's window and its OpenGL 3.3 core context, made with SDL2.
class SdlWindow {
 public:
  // Fullscreen covers the display at its own resolution; borderless is a frameless window over
  // the whole display (the desktop stays as it is in both).
  enum class Mode { Windowed, Fullscreen, Borderless };
  struct Options {
    int width = 1280, height = 720;  // pixels, of the window when windowed
    Mode mode = Mode::Windowed;
    bool hidden = false;  // an offscreen window for rendered headless runs and tests
    bool vsync = true;
  };

  // Starts SDL's video system (open() does it too): false, with the reason in `error`, when there
  // is no display to show a window on. Without a display a hidden window draws offscreen.
  static bool initVideo(bool hidden, std::string& error);
  // Nothing, with the reason in `error`, when there is no display or no GL 3.3 context.
  static std::unique_ptr<SdlWindow> open(const Options& options, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Drawable size in pixels.
  int width() const;
  int height() const;
  // The window's own size in screen units (the drawable may have more pixels on a high-DPI
  // screen).
  int windowWidth() const;
  int windowHeight() const;
  void swap();
  // False, keeping the mode it had, when the window system refuses.
  bool setMode(Mode mode);
  Mode mode() const { return mode_; }
  bool fullscreen() const { return mode_ != Mode::Windowed; }
  // The windowed size; a fullscreen or borderless window takes it when it goes back to windowed.
  void setWindowedSize(int width, int height);
  // Waits for the display's refresh at each swap, or not. False when the driver cannot.
  bool setVsync(bool on);
  // The GL_RENDERER string ("llvmpipe (LLVM ...)" under Xvfb).
  std::string rendererName() const;
  SDL_Window* handle() const { return window_; }
  // What open() changed of what it was asked for, said for the player ("" when nothing): a size
  // larger than the screen is made to fit it.
  const std::string& notice() const { return notice_; }

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  Mode mode_ = Mode::Windowed;
  int windowedW_ = 1280, windowedH_ = 720;  // screen units
  std::string notice_;
};

}  // namespace nh
