/*
 * Turns each enable into a banner request and then an interstitial request, without checking the
 * memory flag.
 */
#include "ads/adloaaaaddd.h"

#include "ads/AdManager.h"
#include "ads/AdsManager.h"
#include "state/Services.h"

namespace nh {

void adloaaaaddd::onEnable() {
  if (!bannerManagerAlive()) return;
  request(&AdsManager::showWexaRectangleBannerBottomLeft);
  request(&AdManager::ShowInterstitial);
}

}  // namespace nh
