#include "ads/adloaaaaddd.h"

#include "state/Services.h"

namespace nh {

void adloaaaaddd::onEnable() {
  if (!bannerManagerAlive()) return;
  request(&AdsManager::showWexaRectangleBannerBottomLeft);
  request(&AdManager::ShowInterstitial);
}

}  // namespace nh
