#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace nh {

// The game's window and its OpenGL 3.3 core context, made with SDL2.
class SdlWindow {
 public:
  struct Options {
    int width = 1280, height = 720;  // pixels
    bool fullscreen = false;
    bool hidden = false;  // an offscreen window for rendered headless runs and tests
    bool vsync = true;
  };

  // Nothing, with the reason in `error`, when there is no display or no GL 3.3 context.
  static std::unique_ptr<SdlWindow> open(const Options& options, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Drawable size in pixels.
  int width() const;
  int height() const;
  void swap();
  void setFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // The GL_RENDERER string ("llvmpipe (LLVM ...)" under Xvfb).
  std::string rendererName() const;
  SDL_Window* handle() const { return window_; }

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
};

}  // namespace nh
