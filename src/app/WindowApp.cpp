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
#include "app/GameSetup.h"
#include "backends/gl/PngWriter.h"
#include "platform/components/Button.h"
#include "platform/core/Engine.h"
#include "platform/kits/VehicleController.h"

namespace nh {

namespace {

// "Mouse X" per pixel of horizontal pointer movement in a frame.
constexpr float kMouseXPerPixel = 0.1f;

// Where F12 puts its screenshots: $XDG_DATA_HOME/nighthaul/screenshots, else
// ~/.local/share/nighthaul/screenshots.
std::filesystem::path screenshotFolder() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
    return std::filesystem::path(x) / "nighthaul" / "screenshots";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "nighthaul" /
         "screenshots";
}

bool selectableButton(const SceneObject& o) {
  const auto* b = o.get<Button>();
  return b && b->enabled();
}

}  // namespace

WindowApp::WindowApp(Engine& engine, std::unique_ptr<SdlWindow> window)
    : engine_(engine), window_(std::move(window)), renderer_(std::make_unique<GlRenderer>()) {}

WindowApp::~WindowApp() {
  renderer_.reset();  // its GL objects go before the context
  window_.reset();
}

std::unique_ptr<WindowApp> WindowApp::open(Engine& engine, const SdlWindow::Options& options,
                                           std::string& error) {
  auto window = SdlWindow::open(options, error);
  if (!window) return nullptr;
  std::unique_ptr<WindowApp> app(new WindowApp(engine, std::move(window)));
  if (!app->renderer_->init(GlProgram::Dialect::Core33, error)) return nullptr;
  return app;
}

UiDrawList WindowApp::placeholderUi(Engine& engine, int width, int height) {
  UiDrawList rects;
  rects.width = width;
  rects.height = height;
  const Scene* scene = engine.activeScene();
  if (!scene) return rects;
  const SceneObject* canvas = scene->findRoot("Canvas");
  if (!canvas || !canvas->activeInHierarchy()) return rects;
  // The topmost open panel: the last active child of Canvas/Panels.
  const SceneObject* panel = nullptr;
  if (const SceneObject* panels = canvas->findChild("Panels")) {
    for (const auto& p : panels->children()) {
      if (p->activeInHierarchy()) panel = p.get();
    }
  }
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  if (panel) rects.rect(0, 0, w, h, {0.0f, 0.0f, 0.02f, 0.6f});
  std::vector<const SceneObject*> buttons;
  const SceneObject* root = panel ? panel : canvas;
  Scene::forEachIn(const_cast<SceneObject&>(*root), [&](SceneObject& o) {
    if (!o.activeInHierarchy() || !o.get<Button>()) return;
    if (!panel) {
      // Outside a panel: the buttons not inside one.
      for (const SceneObject* p = o.parent(); p; p = p->parent()) {
        if (p->name() == "Panels") return;
      }
    }
    buttons.push_back(&o);
  });
  const float scale = h / 1080.0f;
  const float bw = 300 * scale, bh = 90 * scale, gap = 30 * scale;
  const auto n = static_cast<float>(buttons.size());
  float x = (w - (n * bw + (n - 1) * gap)) / 2;
  const float y = panel ? (h - bh) / 2 : h - bh - 40 * scale;
  for (const SceneObject* b : buttons) {
    if (selectableButton(*b)) {
      rects.rect(x, y, bw, bh, {0.12f, 0.32f, 0.7f, 0.92f});
    } else {
      rects.rect(x, y, bw, bh, {0.3f, 0.3f, 0.32f, 0.7f});
    }
    x += bw + gap;
  }
  return rects;
}

void WindowApp::draw(double dt) {
  const int w = window_->width(), h = window_->height();
  renderer_->render(engine_, w, h, dt, placeholderUi(engine_, w, h));
}

std::string WindowApp::screenshot(const std::string& path) {
  draw(0);
  const int w = window_->width(), h = window_->height();
  const auto pixels = renderer_->readPixels(w, h);
  if (const GLenum e = GlRenderer::takeError(); e != GL_NO_ERROR) {
    return "the frame could not be drawn (GL error " + std::to_string(e) + ")";
  }
  if (!PngWriter::write(path, w, h, pixels)) return "cannot write the PNG file \"" + path + "\"";
  return {};
}

bool WindowApp::pumpEvents() {
  SDL_Event e;
  Input& input = engine_.input();
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) input.setPointer(Input::Pointer::Down);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) input.setPointer(Input::Pointer::Up);
        break;
      case SDL_MOUSEMOTION:
        mouseDx_ += static_cast<float>(e.motion.xrel);
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F12) screenshotRequested_ = true;
        if (e.key.keysym.sym == SDLK_F11) window_->setFullscreen(!window_->fullscreen());
        break;
      default:
        break;
    }
  }
  return true;
}

int WindowApp::play(Console* console, std::istream* script, std::ostream& out,
                    Clock::time_point launch) {
  if (!engine_.activeScene()) engine_.loadSceneNow(0);
  bool firstFrame = true;
  auto last = Clock::now();
  std::string line;
  while (true) {
    if (!pumpEvents()) break;
    engine_.input().setAxis("Mouse X",
                            engine_.input().pointerHeld() ? mouseDx_ * kMouseXPerPixel : 0);
    mouseDx_ = 0;
    if (console && script) {
      if (!std::getline(*script, line)) break;
      console->execute(line, out);
      if (console->quitRequested()) break;
    }
    engine_.runFrame();
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - last).count();
    last = now;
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
    if (firstFrame) {
      firstFrame = false;
      if (const char* t = std::getenv("NIGHTHAUL_TIMING"); t && *t == '1') {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - launch).count();
        std::cerr << "nighthaul: first frame drawn " << std::fixed << std::setprecision(1) << ms
                  << " ms after launch\n";
      }
    }
  }
  return console && console->errorCount() > 0 ? 1 : 0;
}

int WindowApp::benchmark(std::ostream& out, int frames) {
  // City mode, level 1, through the level's start; then the route is driven by placing the truck.
  Console console(engine_);
  std::ostringstream sink;
  for (const char* line : {"set pref Modes 1", "set static LevelSelection.LevelNo 0",
                           "load scene_night", "advance 50"}) {
    console.execute(line, sink);
  }
  SceneObject* truck = selectedTruck(engine_);
  if (!truck) {
    out << "benchmark: no truck to drive in the mission scene\n";
    return 1;
  }
  // The route: up the main road, right along the harbour street, down the east avenue (metres).
  const std::vector<Vec3> route{{0, 0.5f, -30},   {0, 0.5f, 260},   {8, 0.5f, 260},
                                {200, 0.5f, 260}, {200, 0.5f, 250}, {200, 0.5f, -110}};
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
  renderer_->cameras().reset();
  // NIGHTHAUL_QUALITY=0..2 measures one quality level instead of the device's.
  if (const char* q = std::getenv("NIGHTHAUL_QUALITY"); q && *q >= '0' && *q <= '2' && !q[1]) {
    renderer_->setQualityOverride(*q - '0');
  }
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
    glFinish();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    triangles += renderer_->stats().triangles;
    drawCalls += renderer_->stats().drawCalls;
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
