#pragma once

#include "ads/InterstitialRotation.h"
#include "platform/core/Registry.h"

namespace nh {

// A second interstitial manager with the same rotation, for scenes that want one that runs by
// itself: nothing in the game calls it, and on low-memory devices it does not start the SDK at all.
class AdManager1 : public InterstitialRotation {
 public:
  static AdManager1* Instance;  // set by every such manager when it wakes; nothing reads it
  static int ram;               // device memory in MB, read when the manager wakes
  static bool ram_ok;           // this manager's own memory flag
  static int c;                 // skip counter of the reload check

  AdManager1() : InterstitialRotation(ram, c) {}

  void wake() override;
  void start() override;
  bool outlivesObject() const override { return Instance == this; }

  void ShowInterstitial() { showFirstLoaded(); }

  static void describe(ClassBuilder<AdManager1>& c) {
    describeRotation(c);
    c.staticRef("Instance", &Instance)
        .staticInt("ram", &ram)
        .staticBool("ram_ok", &ram_ok)
        .staticInt("c", &AdManager1::c)
        .resets([] {
          Instance = nullptr;
          ram = 0;
          ram_ok = false;
          AdManager1::c = 0;
        });
  }
};

}  // namespace nh
