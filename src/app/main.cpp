// nighthaul --headless [--script FILE] [--prefs PATH] [--memory-mb N]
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

#include "app/AssetsDir.h"
#include "app/Console.h"
#include "app/GameSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/services/Device.h"
#include "platform/services/SqlitePreferenceStore.h"

namespace {

constexpr std::string_view kUsage =
    "usage: nighthaul --headless [--script FILE] [--prefs PATH] [--memory-mb N]\n"
    "  --headless      run without a window, reading console commands (docs/console.md)\n"
    "  --script FILE   read the commands from FILE instead of standard input\n"
    "  --prefs PATH    the preference store file (default: $XDG_DATA_HOME/nighthaul/prefs.db,\n"
    "                  else ~/.local/share/nighthaul/prefs.db)\n"
    "  --memory-mb N   report N MB as the device memory instead of the system's figure\n"
    "  --help          print this text and exit\n"
    "environment:\n"
    "  NIGHTHAUL_ASSETS=DIR  read the scenes from DIR/scenes (its build.json and scene files)\n"
    "                        instead of the assets folder of the build\n";

// Exit statuses: 1 also when errors were printed or progress of the session was not saved.
constexpr int kUsageError = 2;
constexpr int kStoreBusy = 1;
constexpr int kNotSaved = 1;

struct Options {
  bool headless = false;
  std::optional<std::string> script;
  std::optional<std::string> prefs;
  std::optional<int> memoryMB;
};

int usageError(std::string_view message) {
  std::cerr << "nighthaul: " << message << '\n' << kUsage;
  return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage
                << "console commands, one per line (docs/console.md; every screen's buttons, waits "
                   "and levels: docs/playing.md):\n  "
                << nh::Console::commandWords() << '\n';
      return 0;
    } else if (arg == "--script" || arg == "--prefs" || arg == "--memory-mb") {
      if (i + 1 >= argc) return usageError(std::string(arg) + " needs a value");
      const char* v = argv[++i];
      if (arg == "--script") {
        if (options.script) return usageError("--script is given twice; give one script");
        options.script = v;
      } else if (arg == "--prefs") {
        options.prefs = v;
      } else {
        auto mb = nh::parseInt(v);
        if (!mb || *mb <= 0) return usageError("--memory-mb needs a whole number of MB above 0");
        options.memoryMB = *mb;
      }
    } else {
      return usageError("unknown argument \"" + std::string(arg) + "\"");
    }
  }
  if (!options.headless) {
    std::cerr << "nighthaul: the windowed game comes in a later version; for now run it without a "
                 "window:\n  nighthaul --headless [--script FILE]   (commands: docs/console.md)\n";
    return kUsageError;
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
  } else if (isatty(STDIN_FILENO)) {
    std::cerr << "nighthaul: reading console commands from the terminal, one per line (quit or "
                 "Ctrl-D ends); nighthaul --help lists them\n";
  }

  const std::filesystem::path prefsPath = options.prefs ? std::filesystem::path(*options.prefs)
                                                        : nh::SqlitePreferenceStore::defaultPath();
  auto store = nh::SqlitePreferenceStore::open(prefsPath, std::cerr);
  if (!store) {
    // Only a lock held by another running game gets here; every other trouble runs unsaved.
    std::cerr << "nighthaul: the preference store " << prefsPath.string()
              << " is in use by another Night Haul; close that one or choose another file with "
                 "--prefs PATH\n";
    return kStoreBusy;
  }
  nh::SqlitePreferenceStore& prefs = *store;

  const std::string assetsDir = nh::findAssetsDir(nh::runningExecutable(argv[0])).string();
  if (assetsDir.empty()) {
    std::cerr
        << "nighthaul: cannot find the game's assets folder (share/nighthaul/assets beside "
           "the installed game, or assets/ above the executable); set NIGHTHAUL_ASSETS to it\n";
    return kUsageError;
  }
  nh::EngineConfig config = nh::gameEngineConfig(assetsDir, true);
  config.echoErrors = false;  // the console prints every error line once, on standard output
  config.prefs = std::move(store);
  nh::Engine engine(std::move(config));
  if (options.memoryMB) engine.device().setMemoryOverrideMB(*options.memoryMB);

  // A write that fails is an error line at the command that made it.
  prefs.reportFailuresTo([&engine](const std::string& line) { engine.events().error(line); });

  nh::Console console(engine);
  int status =
      console.run(options.script ? static_cast<std::istream&>(scriptFile) : std::cin, std::cout);
  const int lost = prefs.close();  // says what is lost, if anything
  if (lost > 0 || prefs.mode() == nh::SqlitePreferenceStore::Mode::unsaved) {
    std::cerr << "nighthaul: progress of this session was not saved to " << prefs.path().string()
              << '\n';
    status = kNotSaved;
  }
  return status;
}
