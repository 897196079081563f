#include "ads/AdManager.h"

#include "ads/AdsManager.h"
#include "state/Services.h"

namespace nh {

AdManager* AdManager::Instance = nullptr;
int AdManager::ram = 0;
bool AdManager::ram_ok = false;
int AdManager::c = 0;

namespace {
// Devices above this much memory (MB) get the heavier ad placements; at exactly this value the
// flag keeps what it held.
constexpr int kMemoryFlagMB = 3900;
}  // namespace

void AdManager::wake() {
  Instance = this;
  InterstitialRotation::wake();
}

void AdManager::start() {
  if (ram > kMemoryFlagMB) {
    ram_ok = true;
  } else if (ram < kMemoryFlagMB) {
    ram_ok = false;
    request(&AdsManager::hideWexaBottomLeftBanner);
  }
  beginRotation();
}

}  // namespace nh
