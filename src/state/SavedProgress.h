#pragma once

#include <string_view>

namespace nh {

class PreferenceStore;

// The player's progress among the preference keys: the cash, the owned trucks (and the
// everything-owned flag), the completed levels of every family and the off-road stage. Everything
// else in the store is a setting or a per-launch value and is not progress: the sound switch, the
// driving control, the in-game music switch, the menu's layout key, the last chosen mode and the
// level strings.
class SavedProgress {
 public:
  static bool isProgressKey(std::string_view key);
  // Deletes every progress key the store holds, so the next screens read a new player's progress
  // (the garage owns truck 0 again at its next start); the settings stay. Returns how many keys
  // went.
  static int reset(PreferenceStore& prefs);
};

}  // namespace nh
