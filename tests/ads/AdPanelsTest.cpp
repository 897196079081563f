#include <string>
#include <vector>

#include "AdsFixture.h"
#include "ads/AdManager.h"
#include "ads/AdUnitIds.h"
#include "ads/AdsManager.h"
#include "state/Services.h"

namespace nh {
namespace {

const std::string kRect = "banner-create BottomLeft rectangle " + AdSdk::testBannerUnitId();
const std::string kTop = "banner-create Top adaptive " + AdSdk::testBannerUnitId();
const std::string kShow = "interstitial-show 1";

class AdPanelsTest : public AdsFixture {
 protected:
  // The managers' scene: the interstitial manager (it persists), a banner manager that uses the
  // test unit (it stays in this scene: its wake comes before the flag is set) and an inactive
  // panel carrying `panel`.
  void startManagers(int memoryMB, const std::string& panel) {
    device().setMemoryOverrideMB(memoryMB);
    runText(R"({"objects": [
      {"name": "AdManager", "components": [{"type": "AdManager"}]},
      {"name": "Ads", "components": [{"type": "AdsManager", "ShowTestAds": true}]},
      {"name": "Panel", "active": false, "components": [{"type": ")" +
                panel + R"("}]}]})",
            "Managers");
    advance(1.1);  // slot 1 loaded
    events();
  }
  // A later scene with only the panel: the banner manager's scene has ended.
  void startPanelScene(const std::string& panel, bool panelActive = false) {
    runText(R"({"objects": [{"name": "Panel", "active": )" +
                std::string(panelActive ? "true" : "false") + R"(, "components": [{"type": ")" +
                panel + R"("}]}]})",
            "Later");
    events();
  }
  // Opens the panel and returns the banners and interstitials asked for (a panel activated after
  // its scene's start starts before the next frame).
  std::vector<std::string> openPanel() {
    at("/Panel").setActive(true);
    advance(0.02);
    std::vector<std::string> asked;
    for (auto& line : adRequests()) {
      if (!line.starts_with("banner-destroy")) asked.push_back(line);
    }
    return asked;
  }
  std::vector<std::string> closePanel() {
    at("/Panel").setActive(false);
    return adRequests();
  }
};

// What each panel behaviour asks for when its panel opens, by memory flag and by whether the
// banner manager's scene object is still alive.
TEST_F(AdPanelsTest, ActivationRules) {
  struct Case {
    const char* panel;
    int memoryMB;       // 4096 sets the memory flag, 2048 leaves it clear
    bool managerAlive;  // false: the panel's scene came after the manager's
    std::vector<std::string> requests;
  };
  const Case cases[] = {
      {"adloaaaaddd", 2048, true, {kRect, kShow}},  // needs a live manager, not the flag
      {"adloaaaaddd", 4096, false, {}},             // manager ended: nothing, no interstitial
      {"adloaaaadddP4", 2048, true, {kRect}},       // banner only
      {"adloaaaadddP4", 4096, false, {}},           // manager ended
      {"Instruct_Panel_Ads", 4096, false, {kTop, kRect, kShow}},  // reaches an ended manager
      {"Instruct_Panel_Ads", 2048, true, {}},                     // needs the flag
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.panel) + " " + std::to_string(k.memoryMB) +
                 (k.managerAlive ? " alive" : " ended"));
    restart(true);
    ASSERT_NO_FATAL_FAILURE(startManagers(k.memoryMB, k.panel));
    if (!k.managerAlive) {
      ASSERT_NO_FATAL_FAILURE(startPanelScene(k.panel));
    }
    EXPECT_EQ(openPanel(), k.requests);
    closePanel();
    advance(1.1);  // the interstitial slot reloads
    events();
    EXPECT_EQ(openPanel(), k.requests) << "every activation";
  }
}

// The main panel shows its banners only the first time it is active, and hides them at every
// deactivation and when it goes away; all of it only with the memory flag.
TEST_F(AdPanelsTest, MainPanelShowsOnceHidesEveryTime) {
  ASSERT_NO_FATAL_FAILURE(startManagers(4096, "Instruct_Panel_Adsmain"));
  const std::vector<std::string> hides = {"banner-hide Top", "banner-hide BottomLeft"};
  EXPECT_EQ(openPanel(), (std::vector<std::string>{kTop, kRect}));
  EXPECT_EQ(closePanel(), hides);
  EXPECT_TRUE(openPanel().empty());
  EXPECT_EQ(closePanel(), hides);
  at("/Panel").destroy();
  advance(0.02);
  EXPECT_EQ(adRequests(), hides);

  restart(true);
  ASSERT_NO_FATAL_FAILURE(startManagers(2048, "Instruct_Panel_Adsmain"));
  EXPECT_TRUE(openPanel().empty());
  EXPECT_TRUE(closePanel().empty());
}

// Active at the start of its scene, the main panel shows its banners at that start.
TEST_F(AdPanelsTest, MainPanelActiveAtSceneStart) {
  ASSERT_NO_FATAL_FAILURE(startManagers(4096, "TelvoInitilization"));
  runText(R"({"objects": [{"name": "Panel", "components": [{"type": "Instruct_Panel_Adsmain"}]}]})",
          "Later");
  EXPECT_EQ(adRequests(), (std::vector<std::string>{kTop, kRect}));
}

}  // namespace
}  // namespace nh
