#pragma once

#include "platform/services/PreferenceStore.h"
#include "state/PrefKeys.h"

namespace nh {

// The cash balance changes only by read, add, store: every reward and every purchase.
inline void addToCash(PreferenceStore& prefs, int coins) {
  prefs.setInt(keys::TotalCash, prefs.getInt(keys::TotalCash) + coins);
}

}  // namespace nh
