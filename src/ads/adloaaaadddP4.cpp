/*
 * Requests one banner per enable, and no interstitial, without a memory check.
 */
#include "ads/adloaaaadddP4.h"

#include "ads/AdsManager.h"
#include "state/Services.h"

namespace nh {

void adloaaaadddP4::onEnable() {
  if (bannerManagerAlive()) request(&AdsManager::showWexaRectangleBannerBottomLeft);
}

}  // namespace nh
