#include "ads/InterstitialRotation.h"

#include <array>

#include "platform/services/Device.h"
#include "platform/core/Engine.h"

namespace nh {

namespace {

// Slot n (1..5) is element n - 1 of each table.
constexpr std::array<std::unique_ptr<InterstitialAd> InterstitialRotation::*,
                     InterstitialRotation::kSlots>
    kSlotFields = {&InterstitialRotation::interstitial_1, &InterstitialRotation::interstitial_2,
                   &InterstitialRotation::interstitial_3, &InterstitialRotation::interstitial_4,
                   &InterstitialRotation::interstitial_5};
constexpr std::array<bool InterstitialRotation::*, InterstitialRotation::kSlots> kFlagFields = {
    &InterstitialRotation::int_1, &InterstitialRotation::int_2, &InterstitialRotation::int_3,
    &InterstitialRotation::int_4, &InterstitialRotation::int_5};
constexpr std::array<std::string InterstitialRotation::*, InterstitialRotation::kSlots>
    kUnitIdFields = {
        &InterstitialRotation::wexa_InterstitialID_1, &InterstitialRotation::wexa_InterstitialID_2,
        &InterstitialRotation::wexa_InterstitialID_3, &InterstitialRotation::wexa_InterstitialID_4,
        &InterstitialRotation::wexa_InterstitialID_5};

constexpr std::size_t indexOf(int slot) {
  return static_cast<std::size_t>(slot - 1);
}

// Delay of each staggered slot request after the check that schedules it; seconds of game time.
constexpr double kSlot2Delay = 0.5;
constexpr double kSlot3Delay = 1.0;
constexpr double kSlot4Delay = 1.5;
constexpr double kSlot5Delay = 2.0;

}  // namespace

void InterstitialRotation::wake() {
  object()->surviveSceneLoads();
  ram_ = device().memoryMB();
  c_ = ci;
}

void InterstitialRotation::beginRotation() {
  if (testing) {
    wexa_InterstitialID_1 = AdSdk::testInterstitialUnitId();
    wexa_InterstitialID_2 = AdSdk::testInterstitialUnitId();
  }
  engine().ads().initialize([] {});
  CheckInterstitialAdsLoaded();
}

void InterstitialRotation::CheckInterstitialAdsLoaded() {
  if (c_ != ci) {
    // Counts on past the interval like the platform's wrapping integers, never into overflow.
    c_ = static_cast<int>(static_cast<unsigned>(c_) + 1u);
    return;
  }
  if (!int_1) requestSlot(1);
  if (!int_2) invoke("RequestInterstitial_2", kSlot2Delay);
  if (!int_3) invoke("RequestInterstitial_3", kSlot3Delay);
  // The reserves are reloaded only while no earlier slot is flagged.
  if (!int_1 && !int_2 && !int_3 && !int_4) invoke("RequestInterstitial_4", kSlot4Delay);
  if (!int_1 && !int_2 && !int_3 && !int_4 && !int_5) invoke("RequestInterstitial_5", kSlot5Delay);
  c_ = 0;
}

void InterstitialRotation::requestSlot(int n) {
  auto& ad = this->*kSlotFields[indexOf(n)];
  // Replacing the object releases the old one; its pending load ends with it.
  ad = engine().ads().createInterstitial(this->*kUnitIdFields[indexOf(n)], n);
  if (ad) ad->load(AdRequest::makeDefault());
}

bool InterstitialRotation::slotLoaded(int n) const {
  const auto& ad = this->*kSlotFields[indexOf(n)];
  return ad && ad->isLoaded();
}

void InterstitialRotation::showFirstLoaded() {
  int shown = 0;
  for (int n = 1; n <= kSlots && shown == 0; ++n) {
    if (slotLoaded(n)) shown = n;
  }
  if (shown == 0) {
    CheckInterstitialAdsLoaded();
    return;
  }
  for (int n = shown + 1; n <= kSlots; ++n) {
    if (slotLoaded(n)) this->*kFlagFields[indexOf(n)] = true;
  }
  (this->*kSlotFields[indexOf(shown)])->show();
  this->*kFlagFields[indexOf(shown)] = false;
  CheckInterstitialAdsLoaded();
}

}  // namespace nh
