/*
 * Requests two banners once, at start, and hides them through one step shared by disable and
 * destroy.
 */
#include "ads/Instruct_Panel_Adsmain.h"

#include "ads/AdManager.h"
#include "ads/AdsManager.h"
#include "state/Services.h"

namespace nh {

void Instruct_Panel_Adsmain::start() {
  if (!memoryFlag()) return;
  request(&AdsManager::showWexaAdpativeBannerTop);
  request(&AdsManager::showWexaRectangleBannerBottomLeft);
}

void Instruct_Panel_Adsmain::onDisable() {
  hideBanners();
}

void Instruct_Panel_Adsmain::onDestroy() {
  hideBanners();
}

// May run twice for one panel; hiding skips a position that has no view.
void Instruct_Panel_Adsmain::hideBanners() {
  if (!memoryFlag()) return;
  request(&AdsManager::hideWexaTopBanner);
  request(&AdsManager::hideWexaBottomLeftBanner);
}

}  // namespace nh
