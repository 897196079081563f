#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nh {

// The persistent key-value preference store: 32-bit integers and strings under case-sensitive keys.
// Reading a missing integer gives 0. Every store is durable when the call returns, or, when it
// cannot be written, kept for the session and shown to the player through notice().
class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  virtual int getInt(std::string_view key) const = 0;
  virtual std::string getString(std::string_view key) const = 0;  // "" when missing
  virtual bool hasKey(std::string_view key) const = 0;
  virtual void setInt(std::string_view key, int value) = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;
  virtual void deleteKey(std::string_view key) = 0;
  // Every key held, in byte order of the names.
  virtual std::vector<std::string> keys() const = 0;

  // A line for the player while progress is not being saved ("Progress could not be saved: the
  // disk is full"); the window shows it for as long as it is not empty.
  virtual std::string notice() const { return {}; }
};

}  // namespace nh
