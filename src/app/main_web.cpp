// The game in a web page: the browser calls back once per frame (emscripten_set_main_loop), and
// each call is one turn of the window's loop. The page (tools/web/index.html and pre.js) mounts
// the saved folder from the browser's IndexedDB before this runs, and writes it back whenever
// a frame changed a file in it and when the page is hidden or closed.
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
#include "app/GameSetup.h"
#include "app/PlayerSession.h"
#include "app/WindowApp.h"
#include "platform/core/Engine.h"
#include "platform/kits/SimulatedAdNetwork.h"
#include "platform/services/Device.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/UiSystem.h"

namespace {

namespace fs = std::filesystem;

// The page's file system: the packed assets, and the folder kept in IndexedDB (pre.js).
const char* const kAssetsDir = "/assets";
const char* const kSaveDir = "/save";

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
  std::unique_ptr<nh::Engine> engine;
  std::unique_ptr<nh::WindowApp> app;
  std::unique_ptr<nh::Console> console;  // the page's tests ask it what the game shows
  std::string reply;                     // the last answer to them
  std::uint64_t saved = 0;               // the saved folder's stamp when last written to IndexedDB
  bool over = false;
};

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
  if (const std::uint64_t now = folderStamp(kSaveDir); now != game.saved) {
    game.saved = now;
    EM_ASM(Module.nhSaveNow(););
  }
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

// Where the live button on the object at `path` is on the page ("x y w h" in CSS pixels), or ""
// when it is not on screen; `ad-close` is the interstitial's close button once it can be pressed.
EMSCRIPTEN_KEEPALIVE const char* nh_web_rect(WebGame* game, const char* path) {
  nh::WindowApp& app = *game->app;
  nh::UiSystem& ui = app.ui();
  nh::SdlWindow& window = app.window();
  const float perPoint =
      static_cast<float>(window.width()) / static_cast<float>(std::max(1, window.windowWidth()));
  std::optional<nh::UiRect> found;
  if (std::string_view(path) == "ad-close") {
    if (ui.adClosable()) found = ui.adCloseRect();
  } else {
    const nh::UiScreen screen = ui.screen();
    for (const nh::UiElement& e : screen.elements()) {
      if (e.live && e.object && e.object->path() == path) found = e.rect;
    }
  }
  game->reply.clear();
  if (found) {
    std::ostringstream out;
    out << found->x / perPoint << ' ' << found->y / perPoint << ' ' << found->w / perPoint << ' '
        << found->h / perPoint;
    game->reply = out.str();
  }
  return game->reply.c_str();
}

}  // extern "C"

int main() {
  const auto launch = nh::WindowApp::Clock::now();
  std::error_code ec;
  fs::create_directories(kSaveDir, ec);
  auto store = nh::SqlitePreferenceStore::open(fs::path(kSaveDir) / "prefs.db", std::cerr);
  if (!store) {
    std::cerr << "nighthaul: the preference store is in use\n";
    return 1;
  }
  auto game = std::make_unique<WebGame>();
  nh::EngineConfig config = nh::gameEngineConfig(kAssetsDir, false);
  config.echoErrors = false;
  config.prefs = std::move(store);
  auto ads = std::make_unique<nh::SimulatedAdNetwork>();
  nh::SimulatedAdNetwork& adNetwork = *ads;
  config.ads = std::move(ads);
  std::string problem;
  if (!nh::SdlWindow::initVideo(false, problem)) {
    std::cerr << "nighthaul: no canvas to draw on (" << problem << ")\n";
    return 3;
  }
  nh::PlayerSession::Options sessionOptions;
  sessionOptions.assetsDir = kAssetsDir;
  sessionOptions.settingsPath = fs::path(kSaveDir) / "settings.toml";
  sessionOptions.audioInBackground = false;  // the page has one thread; the device opens here
  game->session = std::make_unique<nh::PlayerSession>(config, sessionOptions, std::cerr);
  // The canvas's size is the page's (index.html); the settings' window size does not apply.
  nh::SdlWindow::Options windowOptions;
  windowOptions.vsync = true;
  auto window = nh::SdlWindow::open(windowOptions, problem);
  if (!window) {
    std::cerr << "nighthaul: no WebGL 2 context (" << problem << ")\n";
    return 3;
  }
  game->engine = std::make_unique<nh::Engine>(std::move(config));
  // The browser's figure for the device's memory (GB, rounded and capped by the browser; Chrome's
  // only): what the page can tell of the phone it runs on. Elsewhere the engine's own figure.
  const int memoryMB =
      EM_ASM_INT({ return navigator.deviceMemory ? navigator.deviceMemory * 1024 : 0; });
  if (memoryMB > 0) game->engine->device().setMemoryOverrideMB(memoryMB);
  game->app = nh::WindowApp::open(*game->engine, std::move(window), kAssetsDir, problem);
  if (!game->app) {
    std::cerr << "nighthaul: the renderer cannot start (" << problem << ")\n";
    return 3;
  }
  nh::WindowApp& app = *game->app;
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
