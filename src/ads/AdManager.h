#pragma once

#include "ads/InterstitialRotation.h"
#include "platform/core/Registry.h"
#include "state/Services.h"

namespace nh {

// The interstitial manager: keeps five slots loading and shows the first loaded one whenever any
// part of the game asks. It persists for the process; callers reach it through `Instance`.
class AdManager : public InterstitialRotation {
 public:
  static AdManager* Instance;  // set by every manager when it wakes; the last one wins
  static int ram;              // device memory in MB, read when the manager wakes
  static bool ram_ok;          // the memory flag: enough memory for the heavier ad placements
  static int c;                // skip counter of the reload check

  AdManager() : InterstitialRotation(ram, c) {}

  void wake() override;
  void start() override;
  // Kept by the engine past its object's end while callers can still reach it through Instance.
  bool outlivesObject() const override { return Instance == this; }

  void ShowInterstitial() { showFirstLoaded(); }

  static void describe(ClassBuilder<AdManager>& c) {
    describeRotation(c);
    c.staticRef("Instance", &Instance)
        .staticInt("ram", &ram)
        .staticBool("ram_ok", &ram_ok)
        .staticInt("c", &AdManager::c)
        .resets([] {
          Instance = nullptr;
          ram = 0;
          ram_ok = false;
          AdManager::c = 0;
        });
  }
};

template <>
struct ServiceAccess<AdManager> {
  static AdManager* get() { return AdManager::Instance; }
};

// The memory flag `AdManager.ram_ok` (false until the interstitial manager has started).
inline bool memoryFlag() {
  return AdManager::ram_ok;
}

}  // namespace nh
