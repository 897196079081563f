#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "ads/AdsFixture.h"
#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "state/Services.h"

namespace nh {
namespace {

class ServicesTest : public AdsFixture {
 protected:
  std::string staticText(std::string_view name) {
    const StaticInfo* s = engine->registry().findStatic(name);
    return s ? s->get() : "<not registered>";
  }
};

// With no manager in the process every request is skipped and the flag reads false.
TEST_F(ServicesTest, RequestsWithoutManagersAreSkipped) {
  request(&SoundManager::PlaymenuSound);
  request(&AdManager::ShowInterstitial);
  request(&AdsManager::showWexaRectangleBannerBottomLeft);
  request(&AdsManager::hideWexaBottomLeftBanner);
  EXPECT_FALSE(memoryFlag());
  EXPECT_FALSE(bannerManagerAlive());
  EXPECT_TRUE(events().empty());
}

// From the first main menu on all three managers are reachable; the memory flag is settled by the
// interstitial manager's start and not before it. A new process starts every cross-scene value
// afresh.
TEST_F(ServicesTest, ManagersFromFirstMenuAndStaticsResetPerProcess) {
  device().setMemoryOverrideMB(5001);
  load("loadingscene1");
  EXPECT_TRUE(memoryFlag());  // set at the boot screen's start
  advance(12.1);
  ASSERT_EQ(scene(), "MainMenu");
  struct Value {
    const char* name;
    const char* afterLaunch;
    const char* atProcessStart;
  };
  const Value values[] = {
      {"SoundManager.Instance", "/SoundManager", "none"},
      {"AdManager.Instance", "/AdManager", "none"},
      {"AdManager.ram", "5001", "0"},
      {"AdManager.ram_ok", "true", "false"},
      {"AdManager.c", "0", "0"},
      {"AdsManager.instance", "/AdsManager", "none"},  // survived: the flag was set at its wake
      {"loadingscene1.camfar", "2", "0"},
  };
  for (const auto& v : values) EXPECT_EQ(staticText(v.name), v.afterLaunch) << v.name;
  restart();
  for (const auto& v : values) EXPECT_EQ(staticText(v.name), v.atProcessStart) << v.name;
}

// The flag reads false until the interstitial manager's start has run: a banner manager that wakes
// in the same scene behaves as on a small device and stays part of that scene.
TEST_F(ServicesTest, FlagUnsetUntilInterstitialManagerStarts) {
  device().setMemoryOverrideMB(8000);
  runText(R"({"objects": [
    {"name": "AdManager", "components": [{"type": "AdManager"}]},
    {"name": "Ads", "components": [{"type": "AdsManager"}]}]})");
  EXPECT_TRUE(memoryFlag());
  ASSERT_NE(AdsManager::instance, nullptr);
  EXPECT_NE(AdsManager::instance->object()->scene(), &engine->survivors());
  EXPECT_EQ(AdManager::Instance->object()->scene(), &engine->survivors());
}

}  // namespace
}  // namespace nh
