#pragma once

#include "platform/Behaviour.h"
#include "platform/Registry.h"

namespace nh {

// The banner manager. (Being completed by the ads work; the operations below are the ones other
// scenes call.)
class AdsManager : public Behaviour {
 public:
  static AdsManager* instance;

  void showWexaRectangleBannerBottomLeft();
  void showWexaAdpativeBannerTop();
  void hideWexaBottomLeftBanner();
  void hideWexaTopBanner();
};

}  // namespace nh
