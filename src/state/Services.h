#pragma once

#include "ads/AdManager.h"
#include "ads/AdsManager.h"
#include "audio/SoundManager.h"

namespace nh {

// The one rule of every call into the three persistent managers: read the manager's static
// reference at the moment of the call; when it is empty, skip this request and go on.
//
//   request(&SoundManager::PlaymenuSound);
//   request(&AdsManager::hideWexaBottomLeftBanner);
template <class M>
struct ServiceAccess;

template <>
struct ServiceAccess<SoundManager> {
  static SoundManager* get() { return SoundManager::Instance; }
};
template <>
struct ServiceAccess<AdManager> {
  static AdManager* get() { return AdManager::Instance; }
};
template <>
struct ServiceAccess<AdsManager> {
  static AdsManager* get() { return AdsManager::instance; }
};

template <class M>
void request(void (M::*operation)()) {
  if (M* manager = ServiceAccess<M>::get()) (manager->*operation)();
}

// Whether a banner manager is registered and its scene object has not ended; the panels that show
// ads when they open require it on top of the rule above.
inline bool bannerManagerAlive() {
  return AdsManager::instance != nullptr && AdsManager::instance->objectAlive();
}

// The memory flag `AdManager.ram_ok` (false until the interstitial manager has started).
inline bool memoryFlag() {
  return AdManager::ram_ok;
}

}  // namespace nh
