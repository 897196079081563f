#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/services/PreferenceStore.h"

namespace nh {

// Keeps everything in memory; used by tests, whenever no file is wanted, and as the read cache of
// the file-backed store. A key holds either an integer or a string: storing one kind replaces the
// other.
class MemoryPreferenceStore : public PreferenceStore {
 public:
  using Value = std::variant<int, std::string>;

  int getInt(std::string_view key) const override;
  std::string getString(std::string_view key) const override;
  bool hasKey(std::string_view key) const override;
  void setInt(std::string_view key, int value) override;
  void setString(std::string_view key, std::string_view value) override;
  void deleteKey(std::string_view key) override;
  std::vector<std::string> keys() const override;

  // The value under `key` with its kind, or nullptr when missing. Valid until the next change.
  const Value* find(std::string_view key) const;
  void clear() { values_.clear(); }

 private:
  void put(std::string_view key, Value value);

  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace nh
