#include "frontend/loadingscene.h"

#include "ads/AdManager.h"
#include "ads/AdsManager.h"
#include "platform/core/GameTime.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Device.h"
#include "state/Services.h"

namespace nh {

namespace {
constexpr double kScreenSeconds = 6;  // seconds of game time before the next screen
constexpr int kNextScene = 2;         // build index after the loading screen
// Memory in MB that splits the ad requests; a device of exactly this size asks for none.
constexpr int kAdSplitMB = 3072;
}  // namespace

void loadingscene::start() {
  time().timeScale = 1;
  invoke("Delay1", kScreenSeconds);
  // The device's memory decides here, not the memory flag.
  if (device().memoryMB() < kAdSplitMB) request(&AdsManager::showWexaAdpativeBannerTop);
  if (device().memoryMB() > kAdSplitMB) {
    request(&AdsManager::showWexaAdpativeBannerTop);
    request(&AdsManager::showWexaRectangleBannerBottomLeft);
    request(&AdManager::ShowInterstitial);
  }
}

void loadingscene::Delay1() {
  cancelDelayedCalls();
  scenes().load(kNextScene);
}

}  // namespace nh
