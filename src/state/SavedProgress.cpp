#include "state/SavedProgress.h"

#include <algorithm>
#include <string>

#include "platform/services/PreferenceStore.h"
#include "state/PrefKeys.h"

namespace nh {

namespace {

// `key` is `prefix` followed by a decimal index, the form of a numbered family's keys.
bool numberedOf(std::string_view key, std::string_view prefix) {
  if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return false;
  const std::string_view digits = key.substr(prefix.size());
  return std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool SavedProgress::isProgressKey(std::string_view key) {
  if (key == keys::TotalCash || key == keys::LevelOkay || key == keys::UnlockAllCars) return true;
  // "UnlockLevelM3" and "UnlockLevelparking" start with "UnlockLevel" but are followed by
  // letters there, so each family is asked for by its own prefix.
  for (std::string_view prefix : {keys::VehiclePrefix, keys::UnlockLevelPrefix,
                                  keys::UnlockLevelM3Prefix, keys::UnlockLevelparkingPrefix}) {
    if (numberedOf(key, prefix)) return true;
  }
  return false;
}

int SavedProgress::reset(PreferenceStore& prefs) {
  int removed = 0;
  for (const std::string& key : prefs.keys()) {
    if (!isProgressKey(key)) continue;
    prefs.deleteKey(key);
    ++removed;
  }
  return removed;
}

}  // namespace nh
