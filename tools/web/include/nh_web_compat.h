// What the web toolchain's C++ library (libc++ 13) lacks of C++20 and the game uses: forced in
// front of every source of the web build only. Each piece steps aside once the library has it.
#pragma once

#ifdef __cplusplus

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}
#endif

#if !defined(__cpp_lib_to_chars) || __cpp_lib_to_chars < 201611L || _LIBCPP_VERSION < 14000
namespace nh_web {

// The shortest decimal text that reads back as exactly `v` (fixed or scientific, whichever is
// shorter, fixed on a tie), as std::to_chars(first, last, v) writes it.
template <class T>
to_chars_result shortest(char* first, char* last, T v) {
  char text[64];
  if (std::isnan(v)) {
    std::snprintf(text, sizeof text, "%s", std::signbit(v) ? "-nan" : "nan");
  } else if (std::isinf(v)) {
    std::snprintf(text, sizeof text, "%s", v < 0 ? "-inf" : "inf");
  } else if (v == 0) {
    std::snprintf(text, sizeof text, "%s", std::signbit(v) ? "-0" : "0");
  } else {
    const int most = sizeof(T) == 4 ? 9 : 17;
    char sci[64];
    int digits = 1;
    for (; digits < most; ++digits) {
      std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(v));
      const T back = sizeof(T) == 4 ? static_cast<T>(std::strtof(sci, nullptr))
                                    : static_cast<T>(std::strtod(sci, nullptr));
      if (back == v) break;
    }
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(v));
    // sci is [-]d[.ddd]e(+|-)XX: its digits and its power of ten.
    const char* p = sci;
    std::string sign = *p == '-' ? (++p, "-") : "";
    std::string mant;
    for (; *p && *p != 'e'; ++p) {
      if (*p != '.') mant += *p;
    }
    const int exp = std::atoi(p + 1);
    while (mant.size() > 1 && mant.back() == '0') mant.pop_back();
    std::string fixed = sign;
    if (exp + 1 >= static_cast<int>(mant.size())) {
      // A whole number: its exact digits, which are as short as any that read back and nearer.
      char whole[400];
      std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(v));
      fixed = whole;
    } else if (exp >= 0) {
      std::string whole = mant.substr(0, std::min<std::size_t>(mant.size(), exp + 1));
      whole.append(static_cast<std::size_t>(exp + 1) - whole.size(), '0');
      fixed += whole;
      if (mant.size() > static_cast<std::size_t>(exp + 1)) fixed += "." + mant.substr(exp + 1);
    } else {
      fixed += "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + mant;
    }
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    std::string scientific =
        sign + mant.substr(0, 1) + (mant.size() > 1 ? "." + mant.substr(1) : "") + e;
    const std::string& best = scientific.size() < fixed.size() ? scientific : fixed;
    std::snprintf(text, sizeof text, "%s", best.c_str());
  }
  const std::size_t n = std::strlen(text);
  if (static_cast<std::size_t>(last - first) < n) return {last, errc::value_too_large};
  std::memcpy(first, text, n);
  return {first + n, errc()};
}

// std::from_chars(first, last, v) in its general format: no leading space or plus sign, no hex
// prefix; a value out of range is result_out_of_range and leaves `v` alone.
template <class T>
from_chars_result parse(const char* first, const char* last, T& v) {
  std::string s(first, last);
  const std::size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
  const bool digitOrDot =
      start < s.size() && (std::isdigit(static_cast<unsigned char>(s[start])) || s[start] == '.');
  const bool word = start < s.size() &&
                    (s[start] == 'i' || s[start] == 'I' || s[start] == 'n' || s[start] == 'N');
  if (!digitOrDot && !word) return {first, errc::invalid_argument};
  if (s.size() > start + 1 && s[start] == '0' && (s[start + 1] == 'x' || s[start + 1] == 'X')) {
    v = 0;
    return {first + start + 1, errc()};
  }
  char* end = nullptr;
  errno = 0;
  const T r = sizeof(T) == 4 ? static_cast<T>(std::strtof(s.c_str(), &end))
                             : static_cast<T>(std::strtod(s.c_str(), &end));
  if (end == s.c_str()) return {first, errc::invalid_argument};
  const char* ptr = first + (end - s.c_str());
  // Too large, or too small for even the smallest subnormal; a subnormal result is a result.
  if (errno == ERANGE && (std::isinf(r) || r == 0)) return {ptr, errc::result_out_of_range};
  v = std::isnan(r) && start == 1 ? -std::abs(r) : r;  // "-nan" keeps its sign
  return {ptr, errc()};
}

}  // namespace nh_web

inline to_chars_result to_chars(char* first, char* last, float v) {
  return nh_web::shortest(first, last, v);
}
inline to_chars_result to_chars(char* first, char* last, double v) {
  return nh_web::shortest(first, last, v);
}
inline from_chars_result from_chars(const char* first, const char* last, float& v) {
  return nh_web::parse(first, last, v);
}
inline from_chars_result from_chars(const char* first, const char* last, double& v) {
  return nh_web::parse(first, last, v);
}
#endif

#if _LIBCPP_VERSION < 15000
// The few range algorithms the game calls, over anything with begin and end.
namespace ranges {
namespace nh_web {
struct AnyOf {
  template <class R, class P>
  constexpr bool operator()(R&& r, P pred) const {
    return std::any_of(std::begin(r), std::end(r), std::ref(pred));
  }
};
struct AllOf {
  template <class R, class P>
  constexpr bool operator()(R&& r, P pred) const {
    return std::all_of(std::begin(r), std::end(r), std::ref(pred));
  }
};
struct NoneOf {
  template <class R, class P>
  constexpr bool operator()(R&& r, P pred) const {
    return std::none_of(std::begin(r), std::end(r), std::ref(pred));
  }
};
struct Find {
  template <class R, class V>
  constexpr auto operator()(R&& r, const V& value) const {
    return std::find(std::begin(r), std::end(r), value);
  }
};
struct Equal {
  template <class A, class B, class P = std::equal_to<>>
  constexpr bool operator()(A&& a, B&& b, P pred = {}) const {
    return std::equal(std::begin(a), std::end(a), std::begin(b), std::end(b), std::ref(pred));
  }
};
}  // namespace nh_web
inline constexpr nh_web::AnyOf any_of{};
inline constexpr nh_web::AllOf all_of{};
inline constexpr nh_web::NoneOf none_of{};
inline constexpr nh_web::Find find{};
inline constexpr nh_web::Equal equal{};
}  // namespace ranges
#endif

}  // namespace std

#endif
