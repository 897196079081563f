// The game in a web page: the browser calls back once per frame (emscripten_set_main_loop), and
// each call is one turn of the window's loop. The page (tools/web/index.html and pre.js) mounts
// the saved folder from the browser's IndexedDB before this runs, holds the browser's lock on it
// (a second tab of the game is refused, as a second desktop game is), and writes it back
// whenever a frame changed a file in it and when the page is hidden or closed. With `?benchmark`
// (or `?benchmark=offroad`; `&frames=N` for fewer than the 600) in its address the page
// measures frames instead, as `nighthaul --benchmark` does, and prints the same line.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "app/Console.h"
#include "app/DrivingControls.h"
#include "app/GameRoot.h"
#include "app/PlayerSession.h"
#include "app/WindowApp.h"
#include "platform/components/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/kits/SimulatedAdNetwork.h"
#include "platform/kits/TouchControls.h"
#include "platform/services/Device.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/UiSystem.h"

namespace {

namespace fs = std::filesystem;

// The page's file system: the packed assets, and the folder kept in IndexedDB (pre.js).
const char* const kAssetsDir = "/assets";
const char* const kSaveDir = "/save";
// Frames `?benchmark` measures, as many as the desktop's.
constexpr int kBenchmarkFrames = 600;

// What the saved folder holds, as names, sizes and change times folded into one number: a
// different number means a file was written, made or removed since.
std::uint64_t folderStamp(const fs::path& dir) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    for (unsigned char c : it->path().filename().string()) mix(c);
    std::error_code e;
    mix(static_cast<std::uint64_t>(fs::file_size(it->path(), e)));
    mix(static_cast<std::uint64_t>(fs::last_write_time(it->path(), e).time_since_epoch().count()));
  }
  return h;
}

// Everything a page's run holds; it lives as long as the page.
struct WebGame {
  std::unique_ptr<nh::PlayerSession> session;
  std::unique_ptr<nh::GameRoot> root;  // the window, its renderer and the engine on them
  nh::Engine* engine = nullptr;
  std::unique_ptr<nh::WindowApp> app;
  std::unique_ptr<nh::Console> console;  // the page's tests ask it what the game shows
  std::string reply;                     // the last answer to them
  std::uint64_t saved = 0;               // the saved folder's stamp when last written to IndexedDB
  std::string scene;                     // the active scene's name at the last frame
  bool drawn = false;                    // the first frame is on the page
  bool ad = false;                       // an interstitial showed at the last frame
  bool over = false;
};

// A mark on the page's timeline (performance.mark), for the load time's breakdown.
void mark(const std::string& name) {
  EM_ASM({ performance.mark(UTF8ToString($0)); }, name.c_str());
}

// One frame; then, when the frame changed the saved folder, the browser's copy is brought up to
// date (a commit of the store alone is not durable there).
void frame(void* arg) {
  auto& game = *static_cast<WebGame*>(arg);
  if (game.over) return;
  if (!game.app->step()) {
    game.over = true;
    game.app->finish();
    emscripten_cancel_main_loop();
  }
  if (!game.drawn) {
    game.drawn = true;
    mark("nh-first-frame");
  }
  if (const bool ad = game.app->ui().framesPaused(); ad != game.ad) {
    game.ad = ad;
    mark(ad ? "nh-ad-shown" : "nh-ad-closed");
  }
  if (const nh::Scene* s = game.engine->activeScene(); s && s->name() != game.scene) {
    game.scene = s->name();
    mark("nh-scene-" + game.scene);
  }
  if (const std::uint64_t now = folderStamp(kSaveDir); now != game.saved) {
    game.saved = now;
    EM_ASM(Module.nhSaveNow(););
  }
}

// A line for the player on the page (where the loading note was) and on the console.
void tell(const std::string& line) {
  std::cerr << "nighthaul: " << line << '\n';
  EM_ASM({ Module.nhTell(UTF8ToString($0)); }, line.c_str());
}

// The page's address asks for the benchmark: 0 no, 1 the city, 2 off-road.
int benchmarkAsked() {
  return EM_ASM_INT({
    var q = new URLSearchParams(location.search);
    if (!q.has('benchmark')) return 0;
    return q.get('benchmark') == 'offroad' ? 2 : 1;
  });
}

// Frames the benchmark measures: `frames=N` in the address (a quick check), else the desktop's.
int benchmarkFrames() {
  const int n =
      EM_ASM_INT({ return parseInt(new URLSearchParams(location.search).get('frames'), 10) || 0; });
  return n >= 2 ? n : kBenchmarkFrames;
}

std::string rectText(const nh::UiRect& r, float perPoint) {
  std::ostringstream out;
  out << r.x / perPoint << ' ' << r.y / perPoint << ' ' << r.w / perPoint << ' ' << r.h / perPoint;
  return out.str();
}

nh::UiRect toRect(const nh::TouchControls::Rect& r) {
  return {r.min.x, r.min.y, r.max.x - r.min.x, r.max.y - r.min.y};
}

// A JSON string of `s` (paths and labels: printable text).
std::string jsonText(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out + '"';
}

}  // namespace

// What the page's tests (tests/web) ask of the running game; `game` is Module.nhGame.
extern "C" {

// The console's answer to one line (a `get ...` query), as it would print it.
EMSCRIPTEN_KEEPALIVE const char* nh_web_console(WebGame* game, const char* line) {
  std::ostringstream out;
  game->console->execute(line, out);
  game->reply = out.str();
  return game->reply.c_str();
}

// Where something the player presses is on the page ("x y w h" in CSS pixels), or "" when it is
// not there to press: the live button on the object at `path`; `ad-close`, the interstitial's
// close button once it can be pressed; `gas`, `brake` and `wheel`, the touch controls while they
// drive.
EMSCRIPTEN_KEEPALIVE const char* nh_web_rect(WebGame* game, const char* path) {
  nh::WindowApp& app = *game->app;
  nh::UiSystem& ui = app.ui();
  nh::SdlWindow& window = app.window();
  const float perPoint =
      static_cast<float>(window.width()) / static_cast<float>(std::max(1, window.windowWidth()));
  const std::string_view name(path);
  std::optional<nh::UiRect> found;
  if (name == "ad-close") {
    if (ui.adClosable()) found = ui.adCloseRect();
  } else if (name == "gas" || name == "brake" || name == "wheel") {
    if (!ui.framesPaused() && nh::DrivingControls(*game->engine).active()) {
      const nh::TouchControls::Layout& l = game->session->touchControls().layout();
      if (name == "gas") found = toRect(l.throttle);
      if (name == "brake") found = toRect(l.brake);
      if (name == "wheel") {
        found = nh::UiRect{l.wheel.centre.x - l.wheel.radius, l.wheel.centre.y - l.wheel.radius,
                           2 * l.wheel.radius, 2 * l.wheel.radius};
      }
    }
  } else {
    const nh::UiScreen screen = ui.screen();
    for (const nh::UiElement& e : screen.elements()) {
      if (e.live && e.object && e.object->path() == name) found = e.rect;
    }
  }
  game->reply = found ? rectText(*found, perPoint) : "";
  return game->reply.c_str();
}

// The touch controls' fingers: "GAS WHEEL STEER", whether a finger holds the Gas (1 or 0) and the
// wheel, and the steering they give (-1 left .. 1 right).
EMSCRIPTEN_KEEPALIVE const char* nh_web_touch(WebGame* game) {
  const nh::TouchControls& t = game->session->touchControls();
  std::ostringstream out;
  out << t.throttleHeld() << ' ' << t.wheelHeld() << ' ' << t.steer();
  game->reply = out.str();
  return game->reply.c_str();
}

// What the last frame drew, as JSON in drawable pixels: the drawable's size, and each element
// drawn with its rectangle, the bounds of its glyphs and icons (null for none) and the nearest
// button it belongs to (itself or an ancestor; null for none), so the page's tests can see that
// labels lie inside their buttons and nothing lies off the screen.
EMSCRIPTEN_KEEPALIVE const char* nh_web_layout(WebGame* game) {
  nh::UiSystem& ui = game->app->ui();
  const nh::UiDrawList& list = ui.drawList();
  const nh::UiScreen screen = ui.screen();
  std::ostringstream out;
  out << "{\"width\":" << list.width << ",\"height\":" << list.height << ",\"elements\":[";
  bool first = true;
  for (const nh::UiDrawnElement& d : ui.drawnElements()) {
    const nh::UiElement* e = screen.find(d.object);
    if (!e || !d.object) continue;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (std::size_t q = d.firstQuad; q < d.endQuad && q < list.quads.size(); ++q) {
      if (list.quads[q].texture != nh::UiTexture::Atlas) continue;
      for (const nh::UiVertex& v : list.quads[q].corners) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
      }
    }
    const nh::UiElement* button = nullptr;
    for (const nh::UiElement* a = e; a && !button;
         a = a->parent >= 0 ? &screen.elements()[static_cast<std::size_t>(a->parent)] : nullptr) {
      if (a->object && a->object->get<nh::Button>()) button = a;
    }
    out << (first ? "" : ",") << "{\"path\":" << jsonText(d.object->path()) << ",\"rect\":["
        << e->rect.x << ',' << e->rect.y << ',' << e->rect.w << ',' << e->rect.h << "],\"ink\":";
    first = false;
    if (x1 >= x0) {
      out << '[' << x0 << ',' << y0 << ',' << x1 - x0 << ',' << y1 - y0 << ']';
    } else {
      out << "null";
    }
    out << ",\"button\":";
    if (button) {
      out << "{\"path\":" << jsonText(button->object->path()) << ",\"rect\":[" << button->rect.x
          << ',' << button->rect.y << ',' << button->rect.w << ',' << button->rect.h << "]}";
    } else {
      out << "null";
    }
    out << '}';
  }
  out << "]}";
  game->reply = out.str();
  return game->reply.c_str();
}

}  // extern "C"

int main() {
  const auto launch = nh::WindowApp::Clock::now();
  mark("nh-main");
  const int benchmark = benchmarkAsked();
  // The benchmark plays a level of its own choosing on a store of its own, in memory: the
  // player's progress stays out of it.
  const fs::path saveDir = benchmark ? fs::path("/tmp/benchmark") : fs::path(kSaveDir);
  const fs::path prefsPath = saveDir / "prefs.db";
  // The page holds the browser's lock on the saved folder (pre.js), or another tab of the game
  // does: then this one is refused, as a second desktop game is.
  if (!benchmark && !EM_ASM_INT({ return Module.nhLocked ? 1 : 0; })) {
    tell(nh::SqlitePreferenceStore::busyMessage(prefsPath.string()));
    return 1;
  }
  std::error_code ec;
  fs::create_directories(saveDir, ec);
  auto store = nh::SqlitePreferenceStore::open(prefsPath, std::cerr);
  if (!store) {
    tell(nh::SqlitePreferenceStore::busyMessage(prefsPath.string()));
    return 1;
  }
  auto game = std::make_unique<WebGame>();
  std::string problem;
  if (!nh::SdlWindow::initVideo(false, problem)) {
    tell("no canvas to draw on (" + problem + ")");
    return 3;
  }
  if (!benchmark) {
    nh::PlayerSession::Options sessionOptions;
    sessionOptions.assetsDir = kAssetsDir;
    sessionOptions.settingsPath = fs::path(kSaveDir) / "settings.toml";
    sessionOptions.audioInBackground = false;  // the page has one thread; the device opens here
    game->session = std::make_unique<nh::PlayerSession>(sessionOptions, std::cerr);
  }
  // The canvas's size is the page's (index.html); the settings' window size does not apply.
  nh::SdlWindow::Options windowOptions;
  windowOptions.vsync = !benchmark;  // the benchmark goes flat out
  auto window = nh::SdlWindow::open(windowOptions, problem);
  if (!window) {
    tell("no WebGL 2 context (" + problem + ")");
    return 3;
  }
  // Every backend, then the engine on them, as the desktop game is put together.
  nh::GameRoot::Parts parts;
  parts.assetsDir = kAssetsDir;
  parts.headless = benchmark != 0;
  parts.echoErrors = false;
  parts.prefs = std::move(store);
  auto ads = std::make_shared<nh::SimulatedAdNetwork>();
  nh::SimulatedAdNetwork& adNetwork = *ads;
  parts.ads = std::move(ads);
  parts.session = game->session.get();
  parts.window = std::move(window);
  game->root = std::make_unique<nh::GameRoot>(std::move(parts), problem);
  if (!game->root->window()) {
    tell("the renderer cannot start (" + problem + ")");
    return 3;
  }
  game->engine = &game->root->engine();
  // The browser's figure for the device's memory (GB, rounded and capped by the browser; Chrome's
  // only): what the page can tell of the phone it runs on. Elsewhere the engine's own figure.
  const int memoryMB =
      EM_ASM_INT({ return navigator.deviceMemory ? navigator.deviceMemory * 1024 : 0; });
  if (memoryMB > 0) game->engine->device().setMemoryOverrideMB(memoryMB);
  game->app = nh::WindowApp::open(*game->engine, *game->root->window(), *game->root->renderer(),
                                  kAssetsDir);
  nh::WindowApp& app = *game->app;
  if (benchmark) {
    // All its frames in this one call, as the desktop's: the page shows the line when done.
    std::ostringstream line;
    const int status = app.benchmark(line, benchmarkFrames(), benchmark == 2);
    std::cout << line.str() << std::flush;
    std::string shown = line.str();
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    EM_ASM({ Module.nhTell(UTF8ToString($0)); }, shown.c_str());
    return status;
  }
  game->session->attach(*game->engine,
                        {[&app] { app.toggleFullscreen(); }, [&app] { app.requestScreenshot(); },
                         [&app] { app.back(); }});
  app.setSession(game->session.get());
  game->console = std::make_unique<nh::Console>(*game->engine, adNetwork);
  EM_ASM({ Module.nhGame = $0; }, game.get());
  game->saved = folderStamp(kSaveDir);
  app.start(nullptr, nullptr, std::cout, launch);
  // The browser's animation frames drive the loop; the game lives until the page goes.
  emscripten_set_main_loop_arg(frame, game.release(), 0, 0);
  return 0;
}
