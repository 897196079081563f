/*
 * Checks how player settings travel between a `Settings` object and a TOML file: defaults, saving,
 * loading, range checks and the default location. The fixture gives every test its own temporary
 * folder and one settings path inside it. Tests either put raw text at that path and load it, or
 * save a `Settings` and load it back, then compare the whole object with an expected one. Messages
 * from loading gather in a shared stream that `load()` empties first, so the counts and texts
 * checked belong to the latest load alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "TestHelpers.h"
#include "platform/services/Settings.h"

namespace nh {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place with the name it
    // picked.
    char pattern[] = "/tmp/nh-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The `nighthaul` folder is only named here, not made. A test thus starts with neither file
    // nor folder, which lets the save tests show that saving creates the folder.
    path_ = dir_ / "nighthaul" / "settings.toml";
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports a failed removal through `ec` instead of throwing out of the
    // teardown.
    fs::remove_all(dir_, ec);
  }
  void write(const std::string& text) {
    // Does nothing when the folder is already there, so table-driven tests can call this once for
    // each row.
    fs::create_directories(path_.parent_path());
    // Truncation drops the previous row's text, and binary mode keeps odd bytes as given. The
    // temporary stream closes at the end of the statement, so the text is in the file before a
    // load follows.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
  }
  std::string readFile() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  Settings load() {
    messages_.str("");
    return Settings::load(path_, messages_);
  }
  // Lines written to the messages since the last load.
  int messageLines() const {
    const std::string s = messages_.str();
    // Counts newlines, so a message counts as one line only if it ends with one and has none
    // inside.
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
  }

  fs::path dir_;
  fs::path path_;
  std::ostringstream messages_;
};

TEST_F(SettingsTest, AMissingFileGivesTheDefaultsWithOneMessage) {
  const Settings s = load();
  EXPECT_EQ(s, Settings{});
  EXPECT_EQ(s.windowWidth, 1280);
  EXPECT_EQ(s.windowHeight, 720);
  EXPECT_EQ(s.keys.actionsOf("w"), std::vector{InputAction::Throttle});
  EXPECT_EQ(messageLines(), 1);
  EXPECT_THAT(messages_.str(), HasSubstr(path_.string()));
}

TEST_F(SettingsTest, EverySettingSurvivesASaveAndALoad) {
  Settings s;
  s.windowWidth = 1920;
  s.windowHeight = 1080;
  s.windowMode = Settings::WindowMode::Borderless;
  s.vsync = false;
  s.resolutionScale = 0.75f;
  s.masterVolume = 0.3f;
  s.keys.setKeys(InputAction::Horn, {"Left Shift", "H"});
  s.keys.setKeys(InputAction::Music, {});  // unbound
  std::ostringstream saveMessages;
  ASSERT_TRUE(s.save(path_, saveMessages)) << saveMessages.str();  // creates the folder
  EXPECT_EQ(load(), s);
  // Loading what `save` wrote must raise no complaint, so the writer may not emit a name or value
  // that the reader rejects.
  EXPECT_EQ(messages_.str(), "");
  // No `.tmp` sibling may remain beside the settings file after a successful save.
  EXPECT_FALSE(fs::exists(path_.string() + ".tmp"));
}

// Numbers are written as a person would write them (0.3, not 0.29999999999999999), and read back
// exactly even where the short form would not be.
TEST_F(SettingsTest, NumbersAreWrittenInTheirShortFormAndReadBackExactly) {
  struct Row {
    float volume;
    // The short forms keep a decimal point, as in 1.0, which makes the value a TOML float rather
    // than an integer.
    const char* line;  // in the file; null: any exact form
  };
  const Row rows[] = {
      {0.3f, "master_volume = 0.3\n"},
      {1, "master_volume = 1.0\n"},
      {0.05f, "master_volume = 0.05\n"},
      {0.7654321f, nullptr},  // seven digits
      {1.0f / 3, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.volume);
    Settings s;
    s.masterVolume = row.volume;
    s.resolutionScale = 0.75f;
    std::ostringstream saveMessages;
    ASSERT_TRUE(s.save(path_, saveMessages)) << saveMessages.str();
    EXPECT_EQ(load(), s);
    // A null `line` leaves only the round trip to check; it must not reach `HasSubstr`, which
    // would build a string from it.
    if (row.line) {
      EXPECT_THAT(readFile(), HasSubstr(row.line));
      EXPECT_THAT(readFile(), HasSubstr("resolution_scale = 0.75\n"));
    }
  }
}

TEST_F(SettingsTest, AFileThatCannotBeWrittenIsReportedAndNothingThrows) {
  // Makes `settings.toml` itself a directory, so that opening it for writing fails whichever user
  // runs the test.
  fs::create_directories(path_);  // a folder where the file should go
  std::ostringstream saveMessages;
  EXPECT_FALSE(Settings{}.save(path_, saveMessages));
  EXPECT_THAT(saveMessages.str(), HasSubstr("cannot write"));
  EXPECT_EQ(load(), Settings{});  // and reading a folder gives the defaults
  // The failed save wrote to its own stream, so this one line comes from the load.
  EXPECT_EQ(messageLines(), 1);
}

TEST_F(SettingsTest, GoodValuesAreReadAndBadOnesKeepTheirDefaultsWithOneMessage) {
  struct Row {
    const char* why;
    // A std::string rather than a C string, because the binary junk row starts with a zero byte;
    // its explicit length of 4 keeps the bytes after it.
    std::string file;
    bool reported;                            // one message line expected
    // Changes only what the file should change. For the row with width "800" as text and height
    // 600, the expected window is 1280 by 600: the bad width falls back alone and the good height
    // still counts.
    std::function<void(Settings&)> expected;  // applied to the defaults
  };
  const Row rows[] = {
      {"partial file: the rest stays default", "[window]\nwidth = 800\n", false,
       [](Settings& s) { s.windowWidth = 800; }},
      {"whole number volume", "[sound]\nmaster_volume = 0\n", false,
       [](Settings& s) { s.masterVolume = 0; }},
      {"one key name instead of a list", "[keys]\nhorn = \"J\"\n", false,
       [](Settings& s) { s.keys.setKeys(InputAction::Horn, {"J"}); }},
      // The bounds themselves are in range (the defaults master_volume = 1 and
      // resolution_scale = 2 among them).
      {"every value at its upper bound",
       "[window]\nwidth = 16384\nheight = 16384\nresolution_scale = 2\n[sound]\nmaster_volume = "
       "1\n",
       false,
       [](Settings& s) {
         s.windowWidth = s.windowHeight = 16384;
         s.resolutionScale = 2;
       }},
      {"every value at its lower bound",
       "[window]\nwidth = 320\nheight = 240\nresolution_scale = 0.25\n[sound]\nmaster_volume = 0\n",
       false,
       [](Settings& s) {
         s.windowWidth = 320;
         s.windowHeight = 240;
         s.resolutionScale = 0.25f;
         s.masterVolume = 0;
       }},
      {"width as text", "[window]\nwidth = \"800\"\nheight = 600\n", true,
       [](Settings& s) { s.windowHeight = 600; }},
      {"width too small", "[window]\nwidth = 10\n", true, [](Settings&) {}},
      {"fractional width", "[window]\nwidth = 800.5\n", true, [](Settings&) {}},
      {"volume above 1", "[sound]\nmaster_volume = 1.5\n", true, [](Settings&) {}},
      {"volume not a number", "[sound]\nmaster_volume = nan\n", true, [](Settings&) {}},
      {"unknown mode", "[window]\nmode = \"maximised\"\nvsync = false\n", true,
       [](Settings& s) { s.vsync = false; }},
      {"vsync as a number", "[window]\nvsync = 1\n", true, [](Settings&) {}},
      {"scale out of range", "[window]\nresolution_scale = 0.1\n", true, [](Settings&) {}},
      {"section that is not a table", "window = 3\n[sound]\nmaster_volume = 0.5\n", true,
       [](Settings& s) { s.masterVolume = 0.5f; }},
      {"unknown action keeps the others", "[keys]\nfly = [\"F\"]\nhorn = [\"J\"]\n", true,
       [](Settings& s) { s.keys.setKeys(InputAction::Horn, {"J"}); }},
      {"key list with a number", "[keys]\nhorn = [\"J\", 3]\n", true, [](Settings&) {}},
      {"empty key name", "[keys]\nhorn = [\"\"]\n", true, [](Settings&) {}},
      {"typo in a key name is reported", "[window]\nwidht = 800\n", true, [](Settings&) {}},
      {"several faults, still one line", "[window]\nwidth = -1\nheight = true\n[oops]\n", true,
       [](Settings&) {}},
      // Not TOML at all: everything default.
      {"not TOML", "this is not = = toml\n", true, [](Settings&) {}},
      {"unclosed table header", "[window\nwidth = 800\n", true, [](Settings&) {}},
      {"duplicate key", "[window]\nwidth = 800\nwidth = 900\n", true, [](Settings&) {}},
      {"invalid UTF-8", "[window]\nmode = \"\xff\xfe\"\n", true, [](Settings&) {}},
      {"empty file", "", false, [](Settings&) {}},
      {"binary junk", std::string("\0\x01\x02[", 4), true, [](Settings&) {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    write(row.file);
    Settings expected;
    row.expected(expected);
    EXPECT_EQ(load(), expected);
    // One line per load, not per fault: the row with width -1, height true and an unknown `oops`
    // table has three faults and still expects 1.
    EXPECT_EQ(messageLines(), row.reported ? 1 : 0) << messages_.str();
    if (row.reported) {
      EXPECT_THAT(messages_.str(), HasSubstr(path_.string()));
    }
  }
}

TEST_F(SettingsTest, DefaultPathFollowsTheConfigHome) {
  struct Row {
    const char* why;
    // An empty optional stands for a variable that is not set, as distinct from one set to the
    // empty string; both must lead to the same path.
    std::optional<std::string> configHome;
    std::string expected;
  };
  const Row rows[] = {
      {"config home set", "/srv/conf", "/srv/conf/nighthaul/settings.toml"},
      {"unset: under HOME", std::nullopt, "/home/p/.config/nighthaul/settings.toml"},
      {"empty counts as unset", "", "/home/p/.config/nighthaul/settings.toml"},
      {"relative is ignored", "rel/conf", "/home/p/.config/nighthaul/settings.toml"},
  };
  // Pins HOME so that the expected fallback paths do not depend on who runs the test.
  test::ScopedEnv home("HOME", "/home/p");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    // Made anew inside the loop, so each row's value lasts for that row only.
    test::ScopedEnv configHome("XDG_CONFIG_HOME", row.configHome);
    EXPECT_EQ(Settings::defaultPath(), fs::path(row.expected));
  }
}

// The ad network's pacing in a player's window: 60 s unless the file says otherwise; read, saved
// and range-checked as the other numbers are.
TEST_F(SettingsTest, TheInterstitialPacingIsReadSavedAndChecked) {
  EXPECT_EQ(Settings{}.interstitialPacing, 60);
  struct Row {
    const char* why;
    std::string file;
    bool reported;
    // Rejected rows expect the default 60. In the text row the file also says "60", so the value
    // alone cannot show the rejection; the message count does.
    float expected;
  };
  const Row rows[] = {
      {"off", "[ads]\ninterstitial_pacing = 0\n", false, 0},                // every call filled
      {"a fraction", "[ads]\ninterstitial_pacing = 12.5\n", false, 12.5f},  //
      {"negative", "[ads]\ninterstitial_pacing = -1\n", true, 60},          // keeps the default
      {"over an hour", "[ads]\ninterstitial_pacing = 3601\n", true, 60},    //
      {"as text", "[ads]\ninterstitial_pacing = \"60\"\n", true, 60},       //
      {"a typo", "[ads]\npacing = 5\n", true, 60},                          // named in the line
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    write(row.file);
    EXPECT_EQ(load().interstitialPacing, row.expected);
    EXPECT_EQ(messageLines(), row.reported ? 1 : 0) << messages_.str();
  }
  Settings s;
  // Differs from the default 60, so a pacing lost in saving could not come back as 90 by chance.
  s.interstitialPacing = 90;
  std::ostringstream saveMessages;
  ASSERT_TRUE(s.save(path_, saveMessages)) << saveMessages.str();
  EXPECT_EQ(load(), s);
  EXPECT_EQ(messages_.str(), "");
}

}  // namespace
}  // namespace nh
