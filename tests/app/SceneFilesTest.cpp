#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "platform/core/SceneLoader.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const fs::path kSource = NH_SOURCE_DIR;
const fs::path kScenes = kSource / "assets" / "scenes";
const fs::path kPrefabs = kSource / "assets" / "prefabs";

// The JSON files of a folder (the build list is not a scene).
std::set<std::string> jsonFiles(const fs::path& folder) {
  std::set<std::string> names;
  if (!fs::is_directory(folder)) return names;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().extension() == ".json" && e.path().filename() != "build.json") {
      names.insert(e.path().filename().string());
    }
  }
  return names;
}
std::set<std::string> committedScenes() {
  return jsonFiles(kScenes);
}

// The committed scene and prefab files are exactly what tools/scenes makes of the sources: the
// generators run in a copy of the tree (they read the class lists in src/) and write their own
// assets.
TEST(SceneFilesTest, CommittedScenesAreWhatTheGeneratorsMake) {
  std::string pattern = (fs::temp_directory_path() / "nh-scenes-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  fs::create_directories(root / "tools");
  fs::create_directories(root / "assets" / "scenes");
  fs::copy(kSource / "tools" / "scenes", root / "tools" / "scenes", fs::copy_options::recursive);
  fs::create_directory_symlink(kSource / "src", root / "src");
  // The boot screens have no generator: the layout tool lays them out where they are.
  for (const char* boot : {"loadingscene.json", "loadingscene1.json"}) {
    fs::copy_file(kScenes / boot, root / "assets" / "scenes" / boot);
  }
  std::vector<std::string> tools;
  for (const auto& e : fs::directory_iterator(root / "tools" / "scenes")) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("gen_") && e.path().extension() == ".py") tools.push_back(name);
  }
  std::sort(tools.begin(), tools.end());
  tools.push_back("ui_layout.py");
  for (const auto& tool : tools) {
    SCOPED_TRACE(tool);
    const std::string command = "python3 '" + (root / "tools" / "scenes" / tool).string() +
                                "' > '" + (root / "log.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << readAll(root / "log.txt");
  }
  for (const fs::path& folder : {kScenes, kPrefabs}) {
    const fs::path madeIn = root / "assets" / folder.filename();
    const std::set<std::string> made = jsonFiles(madeIn);
    EXPECT_EQ(made, jsonFiles(folder)) << "every file of " << folder << " comes from tools/scenes";
    for (const auto& name : made) {
      SCOPED_TRACE(name);
      EXPECT_TRUE(readAll(madeIn / name) == readAll(folder / name))
          << name << " differs from what tools/scenes makes; edit the generator and run it";
    }
  }
  std::error_code ec;
  fs::remove_all(root, ec);
}

// Every committed scene file says which format it is written in.
TEST(SceneFilesTest, EveryCommittedSceneDeclaresItsFormat) {
  const auto names = committedScenes();
  ASSERT_GE(names.size(), 10u);
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    const auto j = nlohmann::json::parse(readAll(kScenes / name), nullptr, false);
    ASSERT_TRUE(j.is_object());
    ASSERT_TRUE(j.contains("format"));
    EXPECT_EQ(j["format"], SceneLoader::kFormatVersion);
  }
}

}  // namespace
}  // namespace nh
