#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/services/SqlitePreferenceStore.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

// Saved files hold these exact strings; a key renamed in the code, even consistently, no longer
// reads what earlier versions wrote.
TEST(PrefKeys, AreSpeltAsSavedFilesHoldThem) {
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
TEST(PrefKeys, ReadAStoreWrittenByVersion01) {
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
