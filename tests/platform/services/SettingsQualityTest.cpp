// The settings file's graphics quality: its words, a round trip, a bad value, and the device's
// level it holds over.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/EventLog.h"
#include "platform/services/Device.h"
#include "platform/services/PlayerSettings.h"
#include "platform/services/Settings.h"

namespace nh {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class SettingsQualityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/nh-settings-quality-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(SettingsQualityTest, EachQualityIsWrittenAsItsWordAndReadBack) {
  const fs::path file = dir_ / "settings.toml";
  for (int q = Settings::kQualityAuto; q < Device::kQualityLevelCount; ++q) {
    SCOPED_TRACE(q);
    Settings s;
    s.quality = q;
    std::ostringstream messages;
    ASSERT_TRUE(s.save(file, messages));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_THAT(text.str(), HasSubstr("quality = '" + std::string(Settings::qualityName(q)) + "'"));
    EXPECT_EQ(Settings::load(file, messages).quality, q);
    EXPECT_EQ(messages.str(), "");
  }
  EXPECT_EQ(Settings::qualityName(3), "");
  EXPECT_EQ(Settings::qualityName(-2), "");
}

TEST_F(SettingsQualityTest, ABadQualityKeepsAutoWithOneMessage) {
  const fs::path file = dir_ / "settings.toml";
  std::ofstream(file) << "[graphics]\nquality = \"ultra\"\nshadows = 1\n";
  std::ostringstream messages;
  EXPECT_EQ(Settings::load(file, messages).quality, Settings::kQualityAuto);
  EXPECT_THAT(messages.str(), HasSubstr("graphics.quality must be"));
  EXPECT_THAT(messages.str(), HasSubstr("graphics.shadows is not a setting"));
}

// The player's level holds over the game's own switches (the boot screen's), and Auto gives the
// game's back.
TEST(DeviceQualityTest, ThePlayersLevelHoldsOverTheGamesOwn) {
  EventLog log;
  Device device(log, Device::Mode::Headless);
  device.setQualityLevel(1, true);
  device.setPlayerQualityLevel(0);
  EXPECT_EQ(device.qualityLevel(), 0);
  device.setQualityLevel(2, true);  // the boot screen at a launch
  EXPECT_EQ(device.qualityLevel(), 0);
  device.setPlayerQualityLevel(std::nullopt);
  EXPECT_EQ(device.qualityLevel(), 2);
  device.setPlayerQualityLevel(7);  // not a level: none
  EXPECT_EQ(device.qualityLevel(), 2);
}

// Saves and edits reach every listener; a removed one hears nothing more; a run without a file
// writes none.
TEST_F(SettingsQualityTest, PlayerSettingsTellTheirListenersOfSavesAndEdits) {
  const fs::path file = dir_ / "settings.toml";
  std::ostringstream messages;
  PlayerSettings settings(file, messages);
  int a = 0, b = 0;
  const int ida = settings.addListener([&](const Settings&) { ++a; });
  settings.addListener([&](const Settings& s) { b = s.windowWidth; });
  settings.values().windowWidth = 900;
  ASSERT_TRUE(settings.save());
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 900);
  EXPECT_FALSE(settings.reloadIfChanged()) << "its own write";
  std::ofstream(file) << "[window]\nwidth = 1000\n";
  EXPECT_TRUE(settings.reloadIfChanged());
  EXPECT_EQ(b, 1000);
  settings.removeListener(ida);
  settings.save();
  EXPECT_EQ(a, 2);

  PlayerSettings runOnly;
  runOnly.values().vsync = false;
  EXPECT_TRUE(runOnly.save());
  EXPECT_FALSE(runOnly.reloadIfChanged());
  EXPECT_FALSE(runOnly.path());
}

}  // namespace
}  // namespace nh
