#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace nh {
namespace {

namespace fs = std::filesystem;

// The folders of src/ and the folders each may include from; the engine's and the backends' are
// told apart one level down (platform/core, backends/gl). The game's folders depend downward only
// (platform, then state, then the managers, then the screens and scenes, then the app), and the
// engine knows nothing of the game; a backend sees the engine, never the game nor another backend.
//
// Inside the engine the core, its components, kits, services and backend interfaces use one
// another (the engine makes the kits' components and owns their Input, the services read key
// bindings), but none of them sees the UI, which is a library of its own on top of them, nor any
// backend: the engine is given its backends by the game's root (app/GameRoot.h). The game sits on
// both (its screens lay out their buttons with the UI's components). The models read from glTF
// files (platform/assets) lean on the core's math alone, for the renderer and the game to use.
const std::set<std::string> kEngine = {"platform/assets", "platform/backend", "platform/components",
                                       "platform/core",   "platform/kits",    "platform/services"};

std::set<std::string> engineAnd(std::set<std::string> more) {
  more.insert(kEngine.begin(), kEngine.end());
  return more;
}

// The engine, its UI and `more`: what a folder of the game may include.
std::set<std::string> platformAnd(std::set<std::string> more) {
  more.insert("platform/ui");
  return engineAnd(std::move(more));
}

// The engine but its kits, and `own`.
std::set<std::string> engineButKits(const std::string& own) {
  std::set<std::string> all = engineAnd({own});
  all.erase("platform/kits");
  return all;
}

const std::map<std::string, std::set<std::string>>& allowedIncludes() {
  static const std::map<std::string, std::set<std::string>> kAllowed = {
      {"platform/core", kEngine},
      {"platform/assets", {"platform/assets", "platform/core"}},
      {"platform/backend", {"platform/backend", "platform/components", "platform/core"}},
      {"platform/components",
       {"platform/backend", "platform/components", "platform/core", "platform/services"}},
      {"platform/kits",
       {"platform/backend", "platform/components", "platform/core", "platform/kits"}},
      {"platform/services", {"platform/core", "platform/kits", "platform/services"}},
      {"platform/ui", engineAnd({"platform/ui"})},
      // What a picture shows, read from the engine for a window; no backend sees it (a renderer
      // gets the description, platform/backend's FrameDescription).
      {"platform/render", engineAnd({"platform/render"})},
      // Each backend its own folder and the engine; the renderer and the mixer also the UI's draw
      // list and captions.
      {"backends/audio", engineAnd({"backends/audio", "platform/ui"})},
      // The physics worlds see no kit: vehicles come to them as definitions and ids, and a body
      // moved by its kit carries that on the body itself.
      {"backends/bullet", engineButKits("backends/bullet")},
      {"backends/gl", engineAnd({"backends/gl", "platform/ui"})},
      {"backends/headless", engineButKits("backends/headless")},
      {"backends/sdl", engineAnd({"backends/sdl"})},
      {"state", platformAnd({"state"})},
      {"audio", platformAnd({"state", "audio"})},
      {"ads", platformAnd({"state", "ads"})},
      {"behaviours", platformAnd({"state", "behaviours"})},
      {"frontend", platformAnd({"state", "audio", "ads", "frontend"})},
      {"missions", platformAnd({"state", "audio", "ads", "frontend", "missions"})},
      {"parking", platformAnd({"state", "audio", "ads", "frontend", "parking"})},
      {"app", platformAnd({"platform/render", "backends/audio", "backends/bullet", "backends/gl",
                           "backends/headless", "backends/sdl", "state", "audio", "ads",
                           "behaviours", "frontend", "missions", "parking", "app"})},
  };
  return kAllowed;
}

// The layout's name for a folder of src/ (or an include's path): its first folder, and for the
// engine and the backends the one under it too ("platform/core/Engine.h" is "platform/core").
std::string layoutFolder(const fs::path& relative) {
  auto part = relative.begin();
  std::string folder = part->string();
  if ((folder == "platform" || folder == "backends") && ++part != relative.end() &&
      std::next(part) != relative.end()) {
    folder += "/" + part->string();
  }
  return folder;
}

TEST(LayoutTest, SourceFoldersIncludeOnlyFromBelow) {
  const fs::path src = fs::path(NH_SOURCE_DIR) / "src";
  const std::regex include(R"re(^\s*#\s*include\s+"([^"]+/[^"]+)")re");
  std::vector<std::string> faults;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const auto ext = entry.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    ++files;
    const std::string folder = layoutFolder(fs::relative(entry.path(), src));
    auto allowed = allowedIncludes().find(folder);
    if (allowed == allowedIncludes().end()) {
      faults.push_back(folder + " is a folder of src/ with no place in the layout");
      continue;
    }
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
      if (!std::regex_search(line, m, include)) continue;
      const std::string to = layoutFolder(fs::path(m[1].str()));
      if (!allowed->second.contains(to)) {
        faults.push_back(fs::relative(entry.path(), src).string() + " includes " + to + "/");
      }
    }
  }
  EXPECT_GT(files, 100);
  EXPECT_EQ(faults, std::vector<std::string>{});
}

// The folder names the rule above goes by, and the faults it reports, on made-up paths.
TEST(LayoutTest, TellsTheEngineAndBackendFoldersApart) {
  struct Row {
    const char* from;  // a file under src/
    const char* to;    // what it includes
    bool allowed;
  };
  const Row rows[] = {
      // The engine is given its backends; the game's setup and root make them.
      {"platform/core/Engine.cpp", "backends/headless/HeadlessPhysics.h", false},
      {"platform/core/Engine.cpp", "platform/ui/UiSystem.h", false},  // the UI sits above it
      {"platform/kits/Input.cpp", "backends/headless/HeadlessInput.h", false},
      {"app/GameSetup.cpp", "backends/headless/HeadlessConfig.h", true},
      {"platform/components/Route.cpp", "platform/kits/Input.h", false},
      {"backends/gl/GlRenderer.cpp", "platform/ui/UiDrawList.h", true},
      {"backends/bullet/BulletPhysics.cpp", "backends/headless/HeadlessPhysics.h", false},
      {"backends/sdl/SdlWindow.cpp", "backends/gl/GlRenderer.h", false},  // backends stay apart
      {"backends/bullet/BulletPhysics.cpp", "state/Keys.h", false},       // never the game
      {"backends/bullet/BulletVehicles.cpp", "platform/kits/VehicleController.h", false},
      {"backends/headless/HeadlessPhysics.cpp", "platform/kits/CarMover.h", false},
      {"backends/sdl/SdlInputSource.cpp", "platform/kits/Input.h", true},
      {"frontend/SettingsScreen.cpp", "platform/ui/RectLayout.h", true},       // the game is above
      {"state/Keys.cpp", "frontend/MainMenu.h", false},                        // only downward
      {"missions/GameManager.cpp", "backends/bullet/BulletPhysics.h", false},  // no backend
      {"app/WindowApp.cpp", "backends/sdl/SdlWindow.h", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.from) + " -> " + row.to);
    const auto& allowed = allowedIncludes().at(layoutFolder(row.from));
    EXPECT_EQ(allowed.contains(layoutFolder(row.to)), row.allowed);
  }
  EXPECT_EQ(layoutFolder("platform/core/Engine.h"), "platform/core");
  EXPECT_EQ(layoutFolder("state/Keys.h"), "state");
  // Deeper folders belong to their second-level one; a file loose in platform/ or backends/
  // belongs to no row, so the rule above reports it.
  EXPECT_EQ(layoutFolder("backends/gl/passes/SkyPass.cpp"), "backends/gl");
  EXPECT_EQ(layoutFolder("missions/levels/Level.cpp"), "missions");
  for (const char* loose : {"platform/Stray.h", "backends/Stray.cpp"}) {
    EXPECT_FALSE(allowedIncludes().contains(layoutFolder(loose))) << loose;
  }
}

// The JSON library's full header costs every file that includes it; only the files that read
// JSON (.cpp files) include it, and headers at most its forward declarations.
TEST(LayoutTest, NoHeaderIncludesTheFullJsonLibrary) {
  const fs::path src = fs::path(NH_SOURCE_DIR) / "src";
  std::vector<std::string> faults;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      if (line.find("<nlohmann/json.hpp>") != std::string::npos) {
        faults.push_back(fs::relative(entry.path(), src).string());
      }
    }
  }
  EXPECT_EQ(faults, std::vector<std::string>{});
}

}  // namespace
}  // namespace nh
