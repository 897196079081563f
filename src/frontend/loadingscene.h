#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// The loading screen: asks for banners and, on devices with more memory, an interstitial, and
// after 6 s loads build index 2.
class loadingscene : public Behaviour {
 public:
  void start() override;
  void Delay1();

  static void describe(ClassBuilder<loadingscene>& c) { c.op("Delay1", &loadingscene::Delay1); }
};

}  // namespace nh
