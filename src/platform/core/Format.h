/*
 * Converts floats and bools to text and parses numbers strictly, through charconv calls that
 * ignore the locale.
 */
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace nh {

// Numbers print in the shortest form that reads back exactly as a 32-bit float ("0.01", "12").
inline std::string formatFloat(float v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, res.ptr);
  if (s == "-0") s = "0";
  return s;
}
inline std::string formatBool(bool b) {
  return b ? "true" : "false";
}

inline std::optional<int> parseInt(std::string_view s) {
  int v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it cannot use, so the end pointer check rejects "12x";
  // leading spaces, a plus sign and out-of-range numbers fail too.
  if (res.ec != std::errc() || res.ptr != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}
inline std::optional<float> parseFloat(std::string_view s) {
  float v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

}  // namespace nh
