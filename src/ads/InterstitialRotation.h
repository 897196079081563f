#pragma once

#include <memory>
#include <string>

#include "ads/AdUnitIds.h"
#include "platform/kits/AdSdk.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// The five-slot interstitial rotation shared by `AdManager` and `AdManager1`: the editor fields,
// the slots, the reload check and the show step. The two managers differ only in their statics
// and in what their start does before the rotation begins.
class InterstitialRotation : public Behaviour {
 public:
  static constexpr int kSlots = 5;

  // Editor-filled fields, in declaration order.
  bool testing = false;  // slots 1 and 2 ask for the SDK's test unit
  int ci = 0;            // check interval: reload checks skipped after one that ran
  bool int_1 = false;    // slot flags: seen loaded while another slot was shown
  bool int_2 = false;
  bool int_3 = false;
  bool int_4 = false;
  bool int_5 = false;
  std::unique_ptr<InterstitialAd> interstitial_1;
  std::unique_ptr<InterstitialAd> interstitial_2;
  std::unique_ptr<InterstitialAd> interstitial_3;
  std::unique_ptr<InterstitialAd> interstitial_4;
  std::unique_ptr<InterstitialAd> interstitial_5;
  std::string wexa_AppID{adunits::wexa_AppID};
  std::string wexa_InterstitialID_1{adunits::kInterstitial1};
  std::string wexa_InterstitialID_2{adunits::kInterstitial2};
  std::string wexa_InterstitialID_3{adunits::kInterstitial3};
  std::string wexa_InterstitialID_4{adunits::kInterstitial4};
  std::string wexa_InterstitialID_5{adunits::kInterstitial5};

  // Persists the object, reads the memory size and primes the skip counter so the first check
  // runs. The manager registers its own `Instance` first.
  void wake() override;

  void CheckInterstitialAdsLoaded();
  void RequestInterstitial_1() { requestSlot(1); }
  void RequestInterstitial_2() { requestSlot(2); }
  void RequestInterstitial_3() { requestSlot(3); }
  void RequestInterstitial_4() { requestSlot(4); }
  void RequestInterstitial_5() { requestSlot(5); }

  // Fields and operations common to both managers; each adds its statics and `ShowInterstitial`.
  template <class C>
  static void describeRotation(ClassBuilder<C>& c) {
    c.field("testing", &C::testing)
        .field("ci", &C::ci)
        .field("int_1", &C::int_1)
        .field("int_2", &C::int_2)
        .field("int_3", &C::int_3)
        .field("int_4", &C::int_4)
        .field("int_5", &C::int_5)
        .field("wexa_AppID", &C::wexa_AppID)
        .field("wexa_InterstitialID_1", &C::wexa_InterstitialID_1)
        .field("wexa_InterstitialID_2", &C::wexa_InterstitialID_2)
        .field("wexa_InterstitialID_3", &C::wexa_InterstitialID_3)
        .field("wexa_InterstitialID_4", &C::wexa_InterstitialID_4)
        .field("wexa_InterstitialID_5", &C::wexa_InterstitialID_5)
        .op("ShowInterstitial", &C::ShowInterstitial)
        .op("CheckInterstitialAdsLoaded", &C::CheckInterstitialAdsLoaded)
        .op("RequestInterstitial_1", &C::RequestInterstitial_1)
        .op("RequestInterstitial_2", &C::RequestInterstitial_2)
        .op("RequestInterstitial_3", &C::RequestInterstitial_3)
        .op("RequestInterstitial_4", &C::RequestInterstitial_4)
        .op("RequestInterstitial_5", &C::RequestInterstitial_5);
  }

 protected:
  // `ram` and `c` are the owning class's statics.
  InterstitialRotation(int& ram, int& c) : ram_(ram), c_(c) {}

  // The rest of the start once the memory step lets it go on: test units, SDK start, first check.
  void beginRotation();
  // Shows the first loaded slot, flags the later loaded ones, then runs the reload check.
  void showFirstLoaded();

 private:
  // Creates slot n's ad object for its unit id (dropping the one it replaces) and loads it.
  void requestSlot(int n);
  bool slotLoaded(int n) const;

  int& ram_;
  int& c_;
};

}  // namespace nh
