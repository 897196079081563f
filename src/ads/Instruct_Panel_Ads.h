#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// On an instruction panel: each time it opens on a device with the memory flag set, the top and
// bottom-left banners and an interstitial.
class Instruct_Panel_Ads : public Behaviour {
 public:
  void onEnable() override;
};

}  // namespace nh
