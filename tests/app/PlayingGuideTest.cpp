#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "app/PlayingGuide.h"

namespace nh {
namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first line where two texts part, for a short failure message.
std::string firstDifference(const std::string& want, const std::string& got) {
  std::istringstream w(want), g(got);
  std::string wl, gl;
  for (int line = 1;; ++line) {
    const bool hasW = static_cast<bool>(std::getline(w, wl));
    const bool hasG = static_cast<bool>(std::getline(g, gl));
    if (!hasW && !hasG) return "they differ only in the final newline";
    if (!hasW || !hasG || wl != gl) {
      return "first difference at line " + std::to_string(line) +
             ":\n  committed: " + (hasW ? wl : "<end>") + "\n  scenes:    " + (hasG ? gl : "<end>");
    }
  }
}

// The committed guide is what playing the committed scenes gives: a change of a scene, a wait or a
// level table that the guide does not follow fails here.
TEST(PlayingGuide, MatchesTheScenes) {
  const std::string committed = readFile(NH_SOURCE_DIR "/docs/playing.md");
  const std::string measured = PlayingGuide(NH_SOURCE_DIR "/assets").markdown();
  EXPECT_TRUE(committed == measured)
      << "docs/playing.md does not match the scenes; " << firstDifference(committed, measured)
      << "\nAfter a deliberate change, regenerate it with `make guide` and read the difference.";
}

// The tables come from the scene files as they are, not from a copy: a level button that passes
// another level index shows up as that level, with the unlock key that index saves.
TEST(PlayingGuide, FollowsAChangedLevelButton) {
  std::string pattern = (std::filesystem::temp_directory_path() / "nh-guide-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  std::filesystem::copy(NH_SOURCE_DIR "/assets/scenes", dir / "scenes");
  const auto file = dir / "scenes" / "Level_Selection.json";
  const std::string scene = readFile(file);
  const std::regex levelThree(R"(("op": "LevelSelect",\s*"arg": )2\b)");
  ASSERT_TRUE(std::regex_search(scene, levelThree));
  std::ofstream(file, std::ios::binary)
      << std::regex_replace(scene, levelThree, "$015", std::regex_constants::format_first_only);

  const std::string guide = PlayingGuide(dir.string()).section(PlayingGuide::Section::LevelScreens);
  std::filesystem::remove_all(dir);
  EXPECT_NE(guide.find("| 6 | `/Canvas/LevelPanel/Level3` | no | `UnlockLevel1` = 1 | 5 | "
                       "`UnlockLevel5` = 1 |"),
            std::string::npos);
  EXPECT_EQ(guide.find("| 3 | `/Canvas/LevelPanel/Level3` | no | `UnlockLevel1` = 1 | 2 |"),
            std::string::npos);
}

// The guide presses buttons as a player does: on a fresh store a locked level button is refused,
// so its row leads nowhere instead of loading the level.
TEST(PlayingGuide, LockedLevelButtonsLoadNothing) {
  const std::string guide =
      PlayingGuide(NH_SOURCE_DIR "/assets").section(PlayingGuide::Section::Screens);
  const char* rows[] = {
      // city levels
      "| `/Canvas/LevelPanel/Level2` | Level 2 | yes, locked | `LevelSelection.LevelSelect 1` | — "
      "| "
      "— |",
      // parking levels
      "| `/Canvas/LevelPanel/Level2` | Level 2 | yes, locked | "
      "`LevelSelection_Parking.LevelSelect 1` | — | — |",
  };
  for (const char* row : rows) EXPECT_NE(guide.find(row), std::string::npos) << row;
  EXPECT_EQ(guide.find("| yes, locked | `LevelSelection.LevelSelect 1` | — | \"scene_night\""),
            std::string::npos);
}

}  // namespace
}  // namespace nh
