#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// On a main panel, with the memory flag set: the top and bottom-left banners the first time the
// panel is active, and both hidden each time it closes or goes away.
class Instruct_Panel_Adsmain : public Behaviour {
 public:
  void start() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void hideBanners();
};

}  // namespace nh
