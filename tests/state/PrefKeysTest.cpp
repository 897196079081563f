#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/services/SqlitePreferenceStore.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// docs/preferences.md has a row for every key the game reads or writes: each key declared in
// state/PrefKeys.h starts a row of its table (a numbered family as `Prefix` + n).
TEST(PrefKeysTest, EveryKeyHasItsRowInThePreferenceTable) {
  const std::string header = readFile(NH_SOURCE_DIR "/src/state/PrefKeys.h");
  const std::string doc = readFile(NH_SOURCE_DIR "/docs/preferences.md");
  ASSERT_FALSE(doc.empty());
  const std::regex declared(R"re(std::string_view (\w+) = "([^"]+)")re");
  int keys = 0;
  for (std::sregex_iterator it(header.begin(), header.end(), declared), end; it != end; ++it) {
    const std::string name = (*it)[1], key = (*it)[2];
    const bool family = name.ends_with("Prefix");
    const std::string row = "\n| `" + key + "`" + (family ? " + n |" : " |");
    EXPECT_NE(doc.find(row), std::string::npos)
        << "no row for " << key << " in docs/preferences.md";
    ++keys;
  }
  EXPECT_GE(keys, 14);  // the header still declares its keys this way
}

// Saved files hold these exact strings; a key renamed in the code, even consistently, no longer
// reads what earlier versions wrote.
TEST(PrefKeysTest, AreSpeltAsSavedFilesHoldThem) {
  struct Row {
    std::string key;
    const char* stored;
  };
  const Row rows[] = {
      {std::string(keys::TotalCash), "TotalCash"},
      {std::string(keys::UnlockAllCars), "UnlockAllCars"},
      {std::string(keys::Modes), "Modes"},
      {std::string(keys::LevelOkay), "LevelOkay"},
      {std::string(keys::Music), "Music"},
      {std::string(keys::MyControl), "MyControl"},
      {std::string(keys::Tmusic), "Tmusic"},
      {std::string(keys::maingarage), "maingarage"},
      {std::string(keys::Level), "Level"},
      {std::string(keys::Levelparking), "Levelparking"},
      // Numbered families: the prefix, then the index in decimal without leading zeros.
      {keys::numbered(keys::VehiclePrefix, 0), "Vehicle0"},
      {keys::numbered(keys::VehiclePrefix, 7), "Vehicle7"},
      {keys::numbered(keys::UnlockLevelPrefix, 12), "UnlockLevel12"},
      {keys::numbered(keys::UnlockLevelM3Prefix, 3), "UnlockLevelM33"},
      {keys::numbered(keys::UnlockLevelparkingPrefix, 10), "UnlockLevelparking10"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.key, row.stored);
}

// A store as version 0.1 wrote it (tests/data/prefs/README.md says how), read through the
// game's names and values.
TEST(PrefKeysTest, ReadAStoreWrittenByVersion01) {
  char pattern[] = "/tmp/nh-keys-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  fs::copy_file(NH_TEST_DATA_DIR "/prefs/prefs-0.1.db", dir / "prefs.db");
  {
    std::ostringstream messages;
    auto store = SqlitePreferenceStore::open(dir / "prefs.db", messages);
    ASSERT_NE(store, nullptr) << messages.str();
    ASSERT_EQ(store->mode(), SqlitePreferenceStore::Mode::saving) << messages.str();
    EXPECT_EQ(messages.str(), "");
    struct Row {
      std::string key;
      int value;
    };
    const Row ints[] = {
        {std::string(keys::TotalCash), 5999},
        {keys::numbered(keys::VehiclePrefix, 0), keys::kFlagSet},
        {keys::numbered(keys::VehiclePrefix, 1), keys::kFlagSet},
        {std::string(keys::UnlockAllCars), keys::kFlagSet},
        {std::string(keys::Modes), keys::kModeSchool},
        {keys::numbered(keys::UnlockLevelPrefix, 0), keys::kFlagSet},
        {keys::numbered(keys::UnlockLevelM3Prefix, 3), keys::kFlagSet},
        {keys::numbered(keys::UnlockLevelparkingPrefix, 1), keys::kFlagSet},
        {keys::numbered(keys::UnlockLevelparkingPrefix, 2), keys::kFlagSet},
        {std::string(keys::LevelOkay), 1},
        {std::string(keys::Music), keys::kMusicOff},
        {std::string(keys::MyControl), 1},  // touch buttons
        {std::string(keys::Tmusic), keys::kTmusicOn},
        {std::string(keys::maingarage), keys::kMainGarage},
    };
    for (const auto& row : ints) {
      SCOPED_TRACE(row.key);
      EXPECT_TRUE(store->hasKey(row.key));
      EXPECT_EQ(store->getInt(row.key), row.value);
    }
    EXPECT_EQ(store->getString(keys::Level), "0");
    EXPECT_EQ(store->getString(keys::Levelparking), "0");
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace nh
