#include "backends/sdl/SdlWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace nh {

bool SdlWindow::initVideo(bool hidden, std::string& error) {
#ifdef __EMSCRIPTEN__
  // The page's canvas is the display.
  (void)hidden;
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  return true;
#else
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool display = (x11 && *x11) || (wayland && *wayland) || std::getenv("SDL_VIDEODRIVER");
  if (!display) {
    if (!hidden) {
      error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
      return false;
    }
    // An offscreen window draws without any display at all.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  // Once only: the sound device may be opening on another thread, and SDL's count of its
  // systems' users is not safe to change from two threads at once.
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // SDL falls back to drivers that show nothing; a game window needs a real display.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!hidden && (driver == "offscreen" || driver == "dummy")) {
    error = "no display to open a window on";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
#endif
}

std::unique_ptr<SdlWindow> SdlWindow::open(const Options& options, std::string& error) {
  if (!initVideo(options.hidden, error)) return nullptr;
#ifdef __EMSCRIPTEN__
  // WebGL 2, which is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The 3D view has its own depth buffer offscreen; the window needs none.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
  if (options.mode == Mode::Fullscreen && !options.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  std::unique_ptr<SdlWindow> w(new SdlWindow);
  int width = options.width, height = options.height;
  // A window larger than the screen is drawn off its edges (and, full screen, at a size the
  // screen does not have): it is made to fit, and the player told.
  SDL_Rect screen;
  if (!options.hidden && SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0 &&
      (width > screen.w || height > screen.h)) {
    w->notice_ = "the window's size " + std::to_string(width) + "x" + std::to_string(height) +
                 " is larger than the screen (" + std::to_string(screen.w) + "x" +
                 std::to_string(screen.h) + "); it opens at " +
                 std::to_string(std::min(width, screen.w)) + "x" +
                 std::to_string(std::min(height, screen.h));
    width = std::min(width, screen.w);
    height = std::min(height, screen.h);
  }
  w->window_ = SDL_CreateWindow("Night Haul", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, flags);
  if (!w->window_) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  w->windowedW_ = width;
  w->windowedH_ = height;
  w->mode_ =
      options.mode == Mode::Fullscreen && !options.hidden ? Mode::Fullscreen : Mode::Windowed;
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  w->setVsync(options.vsync);
  if (options.mode == Mode::Borderless && !options.hidden) w->setMode(Mode::Borderless);
  return w;
}

SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  // The video subsystem (and the GL driver it loaded) stays up until the process ends: opening
  // the next window is cheaper, and the driver's own allocations stay attributable to it.
}

int SdlWindow::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int SdlWindow::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void SdlWindow::swap() {
  SDL_GL_SwapWindow(window_);
}

int SdlWindow::windowWidth() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int SdlWindow::windowHeight() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

bool SdlWindow::setMode(Mode mode) {
  if (mode == mode_) return true;
  if (mode == Mode::Fullscreen) {
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    mode_ = mode;
    return true;
  }
  if (mode_ == Mode::Fullscreen && SDL_SetWindowFullscreen(window_, 0) != 0) return false;
  if (mode == Mode::Borderless) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) != 0) return false;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
  } else {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowedW_, windowedH_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  mode_ = mode;
  return true;
}

void SdlWindow::setWindowedSize(int width, int height) {
  windowedW_ = width;
  windowedH_ = height;
  if (mode_ == Mode::Windowed && (width != windowWidth() || height != windowHeight())) {
    SDL_SetWindowSize(window_, width, height);
  }
}

bool SdlWindow::setVsync(bool on) {
  return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

std::string SdlWindow::rendererName() const {
  const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return s ? s : "";
}

}  // namespace nh
