/*
 * Asks for two banners and an interstitial on every enable, so a stored banner is replaced each
 * time.
 */
#include "ads/Instruct_Panel_Ads.h"

#include "ads/AdManager.h"
#include "ads/AdsManager.h"
#include "state/Services.h"

namespace nh {

void Instruct_Panel_Ads::onEnable() {
  if (!memoryFlag()) return;
  request(&AdsManager::showWexaAdpativeBannerTop);
  request(&AdsManager::showWexaRectangleBannerBottomLeft);
  request(&AdManager::ShowInterstitial);
}

}  // namespace nh
