#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "ads/AdUnitIds.h"
#include "frontend/loadingscene1.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

const std::string kTopBanner = "banner-create Top adaptive " + std::string(adunits::kBanner1);
const std::string kRectBanner =
    "banner-create BottomLeft rectangle " + std::string(adunits::kBanner2);
const std::string kInterstitial = "interstitial-show 1";

// Every memory boundary of the boot and loading screens: the boot screen's camera class and
// quality level, and what the loading screen asks of the ad managers.
struct MemoryCase {
  int memoryMB;
  int camfar;                    // after the boot screen
  int quality;                   // after the boot screen
  bool qualitySwitched;          // whether the boot screen switched it at all
  std::vector<std::string> ads;  // banners and interstitial the loading screen asks for
};

const MemoryCase kMemoryCases[] = {
    {2049, 0, 0, true, {kTopBanner}},                              // weakest class
    {2050, 0, Device::kDefaultQualityLevel, false, {kTopBanner}},  // no class applies
    {2051, 1, 1, true, {kTopBanner}},                              // middle class
    {3071, 1, 1, true, {kTopBanner}},                              // top banner only
    {3072, 1, 1, true, {}},                                        // no ad at all
    {3073, 1, 1, true, {kTopBanner, kRectBanner, kInterstitial}},  // both banners, interstitial
    {4999, 1, 1, true, {kTopBanner, kRectBanner, kInterstitial}},  // still middle
    {5000,
     0,
     Device::kDefaultQualityLevel,
     false,
     {kTopBanner, kRectBanner, kInterstitial}},                    // no class applies
    {5001, 2, 2, true, {kTopBanner, kRectBanner, kInterstitial}},  // strong class
};

class LoadingScreensTest : public GameFixture {
 protected:
  std::vector<std::string> adRequests() {
    std::vector<std::string> out;
    for (auto& line : events()) {
      if (line.starts_with("banner-create") || line.starts_with("interstitial-show")) {
        out.push_back(line);
      }
    }
    return out;
  }
};

TEST_F(LoadingScreensTest, MemoryBoundaries) {
  for (const auto& k : kMemoryCases) {
    SCOPED_TRACE(std::to_string(k.memoryMB) + " MB");
    restart(true);
    device().setMemoryOverrideMB(k.memoryMB);
    load("loadingscene1");
    EXPECT_EQ(loadingscene1::camfar, k.camfar);
    EXPECT_EQ(device().qualityLevel(), k.quality);
    EXPECT_EQ(events("quality").size(), k.qualitySwitched ? 1u : 0u);
    if (k.qualitySwitched) {
      EXPECT_TRUE(device().lastQualityChangeExpensive());
    }
    advance(6.01);
    ASSERT_EQ(scene(), "loadingscene");
    EXPECT_EQ(adRequests(), k.ads);
  }
}

// The same boundaries through the game binary's `--memory-mb`, each run a fresh process on a fresh
// preference file.
TEST(LoadingScreensBinary, MemoryBoundaries) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("nh-loading-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path script = dir / "boot.txt";
  std::ofstream(script) << "boot\n"
                           "get static loadingscene1.camfar\n"
                           "get quality\n"
                           "events quality\n"
                           "advance 6.01\n"
                           "get scene\n"
                           "events banner-create\n"
                           "events interstitial-show\n";
  for (const auto& k : kMemoryCases) {
    SCOPED_TRACE(std::to_string(k.memoryMB) + " MB");
    const fs::path prefs = dir / ("prefs-" + std::to_string(k.memoryMB) + ".db");
    const std::string command = "NIGHTHAUL_ASSETS='" NH_SOURCE_DIR "/assets' '" NH_NIGHTHAUL_BIN
                                "' --headless --script '" +
                                script.string() + "' --prefs '" + prefs.string() +
                                "' --memory-mb " + std::to_string(k.memoryMB) + " 2>/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    const int status = pclose(pipe);
    std::string expected = std::to_string(k.camfar) + "\n" + std::to_string(k.quality) + "\n";
    if (k.qualitySwitched) expected += "quality " + std::to_string(k.quality) + "\n";
    expected += "loadingscene\n";
    for (const auto& line : k.ads) expected += line + "\n";
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  fs::remove_all(dir);
}

// Each screen waits 6 s of game time (both set the time scale back to 1), then loads the next
// build index; the boot screen stores the per-launch keys whatever they held.
TEST_F(LoadingScreensTest, BootThenLoadingThenMenu) {
  device().setMemoryOverrideMB(4096);
  prefs().setInt(keys::maingarage, 7);
  prefs().setInt(keys::Tmusic, 6);
  engine->time().timeScale = 0;
  load("loadingscene1");
  EXPECT_EQ(prefs().getInt(keys::maingarage), 3);
  EXPECT_EQ(prefs().getInt(keys::Tmusic), 5);
  EXPECT_EQ(engine->time().timeScale, 1);
  advance(5.9);
  EXPECT_EQ(scene(), "loadingscene1");
  advance(0.2);
  EXPECT_EQ(scene(), "loadingscene");
  advance(5.8);
  EXPECT_EQ(scene(), "loadingscene");
  advance(0.2);
  EXPECT_EQ(scene(), "MainMenu");
}

// The loading screen on its own (no interstitial manager yet, game time frozen): it restarts game
// time, its interstitial request is skipped, its banners and its scene change still happen.
TEST_F(LoadingScreensTest, LoadingScreenWithoutInterstitialManager) {
  device().setMemoryOverrideMB(4096);
  engine->time().timeScale = 0;
  load("loadingscene");
  EXPECT_EQ(engine->time().timeScale, 1);
  EXPECT_EQ(adRequests(), (std::vector<std::string>{kTopBanner, kRectBanner}));
  advance(6.01);
  EXPECT_EQ(scene(), "MainMenu");
}

}  // namespace
}  // namespace nh
