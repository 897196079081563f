/*
 * Holds the preferences in one ordered map from key to an int-or-string variant. Lookups go
 * through find and both setters through put, so replacing one kind with the other is a plain
 * overwrite of the variant.
 */
#include "platform/services/MemoryPreferenceStore.h"

namespace nh {

int MemoryPreferenceStore::getInt(std::string_view key) const {
  const Value* v = find(key);
  // get_if yields null for the other kind, so a key holding a string reads as 0, just like a
  // missing one.
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : 0;
}

std::string MemoryPreferenceStore::getString(std::string_view key) const {
  const Value* v = find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string();
}

bool MemoryPreferenceStore::hasKey(std::string_view key) const {
  return find(key) != nullptr;
}

void MemoryPreferenceStore::setInt(std::string_view key, int value) {
  put(key, value);
}

void MemoryPreferenceStore::setString(std::string_view key, std::string_view value) {
  put(key, std::string(value));
}

void MemoryPreferenceStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

const MemoryPreferenceStore::Value* MemoryPreferenceStore::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void MemoryPreferenceStore::put(std::string_view key, Value value) {
  // Looks up by view first, so a key string is built only for a new entry.
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
}

std::vector<std::string> MemoryPreferenceStore::keys() const {
  std::vector<std::string> all;
  all.reserve(values_.size());
  // The map's own order gives the sorted result.
  for (const auto& [k, v] : values_) all.push_back(k);
  return all;
}

}  // namespace nh
