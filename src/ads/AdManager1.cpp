#include "ads/AdManager1.h"

namespace nh {

AdManager1* AdManager1::Instance = nullptr;
int AdManager1::ram = 0;
bool AdManager1::ram_ok = false;
int AdManager1::c = 0;

namespace {
// Devices above this much memory (MB) set this manager's flag; below it the flag keeps its value.
constexpr int kMemoryFlagMB = 2048;
}  // namespace

void AdManager1::wake() {
  Instance = this;
  InterstitialRotation::wake();
}

void AdManager1::start() {
  if (ram > kMemoryFlagMB) ram_ok = true;
  // Without the flag this manager stays idle: no SDK start, no slot loads.
  if (!ram_ok) return;
  beginRotation();
}

}  // namespace nh
