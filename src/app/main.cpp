// nighthaul [--fullscreen] [--size WxH] [--benchmark [launch|offroad]] [--headless [--render]]
//           [--script FILE] [--prefs PATH] [--settings PATH] [--memory-mb N] [--record FILE]
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "app/AssetsDir.h"
#include "app/Console.h"
#include "app/GameRoot.h"
#include "app/LaunchBenchmark.h"
#include "app/PlayerSession.h"
#include "app/WindowApp.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/kits/SimulatedAdNetwork.h"
#include "platform/services/Device.h"
#include "platform/services/PlayerSettings.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/ui/UiSystem.h"

namespace {

constexpr std::string_view kUsage =
    "usage: nighthaul [--fullscreen] [--size WxH] [--benchmark [launch|offroad]]\n"
    "                 [--headless [--render]]\n"
    "                 [--script FILE] [--prefs PATH] [--settings PATH] [--memory-mb N]\n"
    "                 [--record FILE]\n"
    "  (no option)     play in a window, as the settings file says (1280x720 when it says\n"
    "                  nothing: docs/controls.md); without a display, the headless demo\n"
    "  --fullscreen    play full screen, whatever the settings file says\n"
    "  --size WxH      the window's size in pixels for this run, over the settings file's\n"
    "                  (1280x720 by default); a size larger than the screen is made to fit\n"
    "  --benchmark     drive a fixed route through the city and print the frame times\n"
    "  --benchmark offroad  the same along the first off-road stage\n"
    "  --benchmark launch  start the game 10 times and print the time to its first frame\n"
    "  --headless      run without a window, reading console commands (docs/console.md)\n"
    "  --render        with --headless: draw into an offscreen window, so `screenshot` works\n"
    "  --script FILE   read the commands from FILE instead of standard input\n"
    "  --prefs PATH    the preference store file (default: $XDG_DATA_HOME/nighthaul/prefs.db,\n"
    "                  else ~/.local/share/nighthaul/prefs.db)\n"
    "  --settings PATH the settings file of this machine (default: $XDG_CONFIG_HOME/nighthaul/\n"
    "                  settings.toml, else ~/.config/nighthaul/settings.toml); a headless run\n"
    "                  reads and writes one only when given it\n"
    "  --memory-mb N   report N MB as the device memory instead of the system's figure\n"
    "  --record FILE   in the window: write the session to FILE as a console script that\n"
    "                  nighthaul --headless --script FILE replays (docs/controls.md); not\n"
    "                  with --headless or --benchmark, and without a display it exits with 3\n"
    "  --help          print this text and exit\n"
    "environment:\n"
    "  NIGHTHAUL_ASSETS=DIR  read the scenes from DIR/scenes (its build.json and scene files)\n"
    "                        instead of the assets folder of the build\n";

// Exit statuses: 1 also when errors were printed or progress of the session was not saved.
constexpr int kUsageError = 2;
constexpr int kStoreBusy = 1;
constexpr int kNotSaved = 1;
constexpr int kNoWindow = 3;
// Launches that `--benchmark launch` takes the median of.
constexpr int kLaunchRuns = 10;

struct Options {
  bool headless = false;
  bool render = false;
  bool benchmark = false;
  bool launchBenchmark = false;   // --benchmark launch
  bool offroadBenchmark = false;  // --benchmark offroad
  bool fullscreen = false;
  std::optional<std::pair<int, int>> size;  // --size: the window's pixels
  std::optional<std::string> script;
  std::optional<std::string> prefs;
  std::optional<std::string> settings;
  std::optional<int> memoryMB;
  std::optional<std::string> record;
};

int usageError(std::string_view message) {
  std::cerr << "nighthaul: " << message << '\n' << kUsage;
  return kUsageError;
}

// "1280x720" into width and height; false when it is not two sizes from 64 to 16384.
bool parseSize(std::string_view text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto w = nh::parseInt(text.substr(0, x));
  auto h = nh::parseInt(text.substr(x + 1));
  if (!w || !h || *w < 64 || *h < 64 || *w > 16384 || *h > 16384) return false;
  width = *w;
  height = *h;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const auto launch = nh::WindowApp::Clock::now();
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--render") {
      options.render = true;
    } else if (arg == "--benchmark") {
      options.benchmark = true;
      if (i + 1 < argc && std::string_view(argv[i + 1]) == "launch") {
        options.launchBenchmark = true;
        ++i;
      } else if (i + 1 < argc && std::string_view(argv[i + 1]) == "offroad") {
        options.offroadBenchmark = true;
        ++i;
      }
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--size") {
      if (i + 1 >= argc) return usageError("--size needs a value");
      options.size.emplace();
      if (!parseSize(argv[++i], options.size->first, options.size->second)) {
        return usageError("--size needs WIDTHxHEIGHT in pixels, each from 64 to 16384");
      }
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage
                << "console commands, one per line (docs/console.md; every screen's buttons, waits "
                   "and levels: docs/playing.md):\n  "
                << nh::Console::commandWords() << '\n';
      return 0;
    } else if (arg == "--record") {
      if (i + 1 >= argc) return usageError("--record needs a value");
      options.record = argv[++i];
    } else if (arg == "--script" || arg == "--prefs" || arg == "--settings" ||
               arg == "--memory-mb") {
      if (i + 1 >= argc) return usageError(std::string(arg) + " needs a value");
      const char* v = argv[++i];
      if (arg == "--script") {
        if (options.script) return usageError("--script is given twice; give one script");
        options.script = v;
      } else if (arg == "--prefs") {
        options.prefs = v;
      } else if (arg == "--settings") {
        options.settings = v;
      } else {
        auto mb = nh::parseInt(v);
        if (!mb || *mb <= 0) return usageError("--memory-mb needs a whole number of MB above 0");
        options.memoryMB = *mb;
      }
    } else {
      return usageError("unknown argument \"" + std::string(arg) + "\"");
    }
  }
  if (options.render && !options.headless) return usageError("--render goes with --headless");
  if (options.record && (options.headless || options.benchmark)) {
    return usageError("--record records a game played in the window; it does not go with " +
                      std::string(options.headless ? "--headless" : "--benchmark"));
  }
  if (options.launchBenchmark) {
    return nh::LaunchBenchmark::run(nh::runningExecutable(argv[0]), kLaunchRuns, std::cout);
  }

  std::ifstream scriptFile;
  if (options.script) {
    errno = 0;
    scriptFile.open(*options.script);
    std::error_code ec;
    if (std::filesystem::is_directory(*options.script, ec)) {
      scriptFile.close();
      errno = EISDIR;
    }
    if (!scriptFile.is_open()) {
      const int why = errno;
      std::cerr << "nighthaul: cannot read the script \"" << *options.script
                << "\": " << (why ? std::strerror(why) : "it cannot be opened") << '\n';
      return kUsageError;
    }
  } else if (options.headless && isatty(STDIN_FILENO)) {
    std::cerr << "nighthaul: reading console commands from the terminal, one per line (quit or "
                 "Ctrl-D ends); nighthaul --help lists them\n";
  }

  // The benchmark plays a level of its own choosing: it keeps the player's progress out of it.
  const std::filesystem::path benchmarkPrefs =
      std::filesystem::temp_directory_path() /
      ("nighthaul-benchmark-" + std::to_string(::getpid()) + ".db");
  const std::filesystem::path prefsPath = options.benchmark ? benchmarkPrefs
                                          : options.prefs
                                              ? std::filesystem::path(*options.prefs)
                                              : nh::SqlitePreferenceStore::defaultPath();
  auto store = nh::SqlitePreferenceStore::open(prefsPath, std::cerr);
  // Only a lock held by another running game gets here (every other trouble runs unsaved), and the
  // store has said so on standard error.
  if (!store) return kStoreBusy;
  nh::SqlitePreferenceStore& prefs = *store;

  const std::string assetsDir = nh::findAssetsDir(nh::runningExecutable(argv[0])).string();
  if (assetsDir.empty()) {
    std::cerr
        << "nighthaul: cannot find the game's assets folder (share/nighthaul/assets beside "
           "the installed game, or assets/ above the executable); set NIGHTHAUL_ASSETS to it\n";
    return kUsageError;
  }
  const bool playing = !options.headless && !options.benchmark;
  // A window: the game itself, the benchmark, or the offscreen window of a rendered headless run.
  // Its video system starts first, so the sound device can open on a thread of its own while the
  // window and its GL context are made (the two slowest parts of the launch).
  const bool windowed = !options.headless || options.render;
  std::string problem;
  const bool video = windowed && nh::SdlWindow::initVideo(options.headless, problem);
  // A recording is of a game played in the window: without one there is nothing to record.
  const auto cannotRecord = [](const std::string& why) {
    std::cerr << "nighthaul: --record needs a window, and none can be opened (" << why
              << "); nothing was recorded\n";
    return kNoWindow;
  };
  if (options.record && !video) return cannotRecord(problem);
  std::unique_ptr<nh::PlayerSession> session;
  if (playing) {
    nh::PlayerSession::Options sessionOptions;
    sessionOptions.assetsDir = assetsDir;
    if (options.record) sessionOptions.record = *options.record;
    if (options.settings) sessionOptions.settingsPath = *options.settings;
    sessionOptions.audioInBackground = video;
    // A script's run keeps every ad call filled, so it plays the same as on the console.
    sessionOptions.paceAds = !options.script;
    session = std::make_unique<nh::PlayerSession>(sessionOptions, std::cerr);
  }
  // A headless run keeps its settings for the run, unless it was given a file to use.
  std::unique_ptr<nh::PlayerSettings> headlessSettings;
  if (!session && options.settings) {
    headlessSettings = std::make_unique<nh::PlayerSettings>(*options.settings, std::cerr);
  }
  // The player's settings give the window; --size and --fullscreen override them for this run.
  nh::SdlWindow::Options windowOptions;
  if (session) {
    const nh::Settings& settings = session->settings();
    windowOptions.width = settings.windowWidth;
    windowOptions.height = settings.windowHeight;
    windowOptions.mode = settings.windowMode == nh::Settings::WindowMode::Fullscreen
                             ? nh::SdlWindow::Mode::Fullscreen
                         : settings.windowMode == nh::Settings::WindowMode::Borderless
                             ? nh::SdlWindow::Mode::Borderless
                             : nh::SdlWindow::Mode::Windowed;
    windowOptions.vsync = settings.vsync;
  } else {
    windowOptions.vsync = false;  // the benchmark and rendered headless runs go flat out
  }
  if (options.size) std::tie(windowOptions.width, windowOptions.height) = *options.size;
  if (options.fullscreen) windowOptions.mode = nh::SdlWindow::Mode::Fullscreen;
  windowOptions.hidden = options.headless;
  std::unique_ptr<nh::SdlWindow> window;
  if (video) window = nh::SdlWindow::open(windowOptions, problem);
  if (window && !window->notice().empty()) std::cerr << "nighthaul: " << window->notice() << '\n';
  // Every backend, then the engine on them: the game's physics, the session's input and sound,
  // the window's renderer (or the headless ones where there is none).
  nh::GameRoot::Parts parts;
  parts.assetsDir = assetsDir;
  parts.headless = !playing;
  parts.echoErrors = false;  // the console prints every error line once, on standard output
  parts.prefs = std::move(store);
  // The engine shares the network; the console's `set ads` words reach it through this one.
  auto ads = std::make_shared<nh::SimulatedAdNetwork>();
  nh::SimulatedAdNetwork& adNetwork = *ads;
  parts.ads = std::move(ads);
  parts.settings = headlessSettings.get();
  parts.session = session.get();
  parts.window = std::move(window);
  nh::GameRoot root(std::move(parts), problem);
  nh::Engine& engine = root.engine();
  if (options.memoryMB) engine.device().setMemoryOverrideMB(*options.memoryMB);

  // A write that fails is an error line at the command that made it.
  prefs.reportFailuresTo([&engine](const std::string& line) { engine.events().error(line); });

  nh::Console console(engine, adNetwork);
  // Ends the run: the store says what is lost, if anything.
  auto finish = [&prefs](int status) {
    const int lost = prefs.close();
    if (lost > 0 || prefs.mode() == nh::SqlitePreferenceStore::Mode::unsaved) {
      std::cerr << "nighthaul: progress of this session was not saved to " << prefs.path().string()
                << '\n';
      status = kNotSaved;
    }
    return status;
  };
  std::istream& commands = options.script ? static_cast<std::istream&>(scriptFile) : std::cin;
  if (options.headless && !options.render) return finish(console.run(commands, std::cout));

  auto app = root.window()
                 ? nh::WindowApp::open(engine, *root.window(), *root.renderer(), assetsDir)
                 : nullptr;
  if (!app) {
    if (options.record) {
      session.reset();
      std::error_code ec;
      std::filesystem::remove(*options.record, ec);  // the empty file the session began
      return cannotRecord(problem);
    }
    if (options.headless || options.benchmark) {
      std::cerr << "nighthaul: no window can be opened (" << problem << ")\n";
      return kNoWindow;
    }
    // No display: the script, or the headless demo, without a window (so `make run` shows the
    // game somewhere).
    const std::filesystem::path demo =
        options.script ? std::filesystem::path(*options.script)
                       : std::filesystem::path(assetsDir) / ".." / "examples" / "demo.txt";
    std::cerr << "nighthaul: no display (" << problem << "); running "
              << (options.script ? "the script " : "the headless demo ")
              << demo.lexically_normal().string() << " without a window instead\n";
    std::ifstream demoFile(demo);
    if (!demoFile) return usageError("cannot read the demo script \"" + demo.string() + "\"");
    return finish(console.run(options.script ? scriptFile : demoFile, std::cout));
  }
  console.setScreenshotHandler([&app](const std::string& path) { return app->screenshot(path); });
  console.setAdCloser([&app] { return app->ui().closeAdNow(); });
  // A script draws the same pictures at any speed: the UI's clock follows its frames.
  if (options.headless || options.script) app->ui().followFrames();
  if (options.benchmark) {
    const int status = app->benchmark(std::cout, 600, options.offroadBenchmark);
    prefs.close();
    std::error_code ec;
    std::filesystem::remove(benchmarkPrefs, ec);
    std::filesystem::remove(benchmarkPrefs.string() + ".lock", ec);
    return status;
  }
  if (options.headless) return finish(console.run(commands, std::cout));
  if (session) {
    nh::WindowApp& window = *app;
    session->attach(engine,
                    {[&window] { window.toggleFullscreen(); },
                     [&window] { window.requestScreenshot(); }, [&window] { window.back(); }});
    app->setSession(session.get());
  }
  return finish(app->play(options.script ? &console : nullptr,
                          options.script ? &scriptFile : nullptr, std::cout, launch));
}
