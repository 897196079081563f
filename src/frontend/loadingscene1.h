#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// The boot screen (build index 0): stores the per-launch settings, sorts the device by memory into
// a camera distance class and a quality level, and after 6 s loads build index 1.
class loadingscene1 : public Behaviour {
 public:
  static int camfar;  // camera distance class 0, 1 or 2; lives across scene loads, not saved

  void start() override;
  void Delay1();

  static void describe(ClassBuilder<loadingscene1>& c) {
    c.op("Delay1", &loadingscene1::Delay1).staticInt("camfar", &camfar).resets([] { camfar = 0; });
  }
};

}  // namespace nh
