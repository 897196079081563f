#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace nh {
namespace {

namespace fs = std::filesystem;

// The folders of src/ and the folders each may include from. The game's folders depend downward
// only (platform, then state, then the managers, then the screens and scenes, then the app), and
// the engine knows nothing of the game; a backend sees the engine, never the game.
const std::map<std::string, std::set<std::string>>& allowedIncludes() {
  static const std::map<std::string, std::set<std::string>> kAllowed = {
      {"platform", {"platform"}},  // the engine is given its backends (app/GameRoot.h)
      {"backends", {"platform", "backends"}},
      {"state", {"platform", "state"}},
      {"audio", {"platform", "state", "audio"}},
      {"ads", {"platform", "state", "ads"}},
      {"behaviours", {"platform", "state", "behaviours"}},
      {"frontend", {"platform", "state", "audio", "ads", "frontend"}},
      {"missions", {"platform", "state", "audio", "ads", "frontend", "missions"}},
      {"parking", {"platform", "state", "audio", "ads", "frontend", "parking"}},
      {"app",
       {"platform", "backends", "state", "audio", "ads", "behaviours", "frontend", "missions",
        "parking", "app"}},
  };
  return kAllowed;
}

TEST(LayoutTest, SourceFoldersIncludeOnlyFromBelow) {
  const fs::path src = fs::path(NH_SOURCE_DIR) / "src";
  const std::regex include(R"re(^\s*#\s*include\s+"([^/"]+)/)re");
  std::vector<std::string> faults;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const auto ext = entry.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    ++files;
    const std::string folder = fs::relative(entry.path(), src).begin()->string();
    auto allowed = allowedIncludes().find(folder);
    if (allowed == allowedIncludes().end()) {
      faults.push_back(folder + " is a folder of src/ with no place in the layout");
      continue;
    }
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
      if (std::regex_search(line, m, include) && !allowed->second.contains(m[1].str())) {
        faults.push_back(fs::relative(entry.path(), src).string() + " includes " + m[1].str() +
                         "/");
      }
    }
  }
  EXPECT_GT(files, 100);
  EXPECT_EQ(faults, std::vector<std::string>{});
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
