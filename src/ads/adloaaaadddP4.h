#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// On a panel: each time the panel opens, a rectangle banner at the bottom left, as long as the
// banner manager's scene object is alive.
class adloaaaadddP4 : public Behaviour {
 public:
  void onEnable() override;
};

}  // namespace nh
