#pragma once

#include "platform/Behaviour.h"
#include "platform/Registry.h"

namespace nh {

// The interstitial manager. (Being completed by the ads work; the members below are the ones
// other scenes use.)
class AdManager : public Behaviour {
 public:
  static AdManager* Instance;
  static int ram;      // device memory in MB, read when the manager wakes
  static bool ram_ok;  // the memory flag
  static int c;        // skip counter of the reload check

  void ShowInterstitial();
};

}  // namespace nh
