#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// On a panel: each time the panel opens, a rectangle banner at the bottom left and an
// interstitial, as long as the banner manager's scene object is alive.
class adloaaaaddd : public Behaviour {
 public:
  void onEnable() override;
};

}  // namespace nh
