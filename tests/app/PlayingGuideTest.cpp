#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "TestHelpers.h"
#include "app/PlayingGuide.h"

namespace nh {
namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each part of the guide and the line it starts with in docs/playing.md, in the guide's order.
struct GuidePart {
  const char* name;
  PlayingGuide::Section section;
  const char* firstLine;
};
const GuidePart kParts[] = {
    {"Intro", PlayingGuide::Section::Intro, "# Playing through the console"},
    {"Scenes", PlayingGuide::Section::Scenes, "## The scenes"},
    {"Screens", PlayingGuide::Section::Screens, "## Every screen's buttons"},
    {"Garage", PlayingGuide::Section::Garage, "## Garage trucks"},
    {"LevelScreens", PlayingGuide::Section::LevelScreens, "## Level selection screens"},
    {"City", PlayingGuide::Section::City, "## City levels (\"scene_night\", `Modes` 1)"},
    {"School", PlayingGuide::Section::School, "## School lessons (\"scene_night\", `Modes` 2)"},
    {"Parking", PlayingGuide::Section::Parking, "## Parking levels (\"scenenightParking\")"},
    {"Offroad", PlayingGuide::Section::Offroad, "## Off-road stages (\"scene_night\", `Modes` 0)"},
};

// Where a part starts in the committed guide: the offset of its first line, npos when missing.
size_t partStart(const std::string& guide, const GuidePart& part) {
  const std::string line = std::string(part.firstLine) + "\n";
  if (guide.compare(0, line.size(), line) == 0) return 0;
  const size_t at = guide.find("\n" + line);
  return at == std::string::npos ? at : at + 1;
}

// The committed guide is what playing the committed scenes gives, part by part (each plays only
// the scenes it reads, so the parts run side by side): a change of a scene, a wait or a level
// table that the guide does not follow fails here. The parts' first lines cut the committed file
// into pieces that together are the whole file, so nothing in it goes unchecked.
class PlayingGuidePart : public ::testing::TestWithParam<size_t> {};

TEST_P(PlayingGuidePart, MatchesTheScenes) {
  const size_t i = GetParam();
  const GuidePart& part = kParts[i];
  const std::string committed = readFile(NH_SOURCE_DIR "/docs/playing.md");
  const size_t begin = partStart(committed, part);
  ASSERT_NE(begin, std::string::npos) << "docs/playing.md has no line \"" << part.firstLine << '"';
  if (i == 0) {
    EXPECT_EQ(begin, 0u) << "docs/playing.md does not start with its first part";
  }
  const size_t end =
      i + 1 < std::size(kParts) ? partStart(committed, kParts[i + 1]) : committed.size();
  ASSERT_NE(end, std::string::npos)
      << "docs/playing.md has no line \"" << kParts[i + 1].firstLine << '"';
  ASSERT_LE(begin, end) << "the parts of docs/playing.md are out of order";
  const std::string piece = committed.substr(begin, end - begin);
  const std::string measured = PlayingGuide(NH_SOURCE_DIR "/assets").section(part.section);
  EXPECT_TRUE(piece == measured)
      << "docs/playing.md does not match the scenes in its part " << part.name << "; "
      << test::firstDifference(piece, measured, "committed", "scenes")
      << "\nAfter a deliberate change, regenerate it with `make guide` and read the difference.";
}

INSTANTIATE_TEST_SUITE_P(PlayingGuide, PlayingGuidePart,
                         ::testing::Range(size_t{0}, std::size(kParts)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return std::string(kParts[info.param].name);
                         });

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
