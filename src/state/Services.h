#pragma once

namespace nh {

// The one rule of every call into the three persistent managers: read the manager's static
// reference at the moment of the call; when it is empty, skip this request and go on.
//
//   request(&SoundManager::PlaymenuSound);
//   request(&AdsManager::hideWexaBottomLeftBanner);
//
// Each manager's header says where its static reference is (ServiceAccess<Manager>), so this
// header needs none of them and the managers can use it.
template <class M>
struct ServiceAccess;

template <class M>
void request(void (M::*operation)()) {
  if (M* manager = ServiceAccess<M>::get()) (manager->*operation)();
}

}  // namespace nh
