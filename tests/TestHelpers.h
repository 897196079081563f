#pragma once

#include <stdlib.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>

namespace nh::test {

// Sets an environment variable for the object's span (unsets it when `value` is nullopt; "" sets
// it empty), then puts back what was there before, set or unset, even when a fatal assertion
// ends the test early.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A short pointer to where two texts part, for a failure message: the first differing line of
// each, labelled `wantName` and `gotName`.
inline std::string firstDifference(const std::string& want, const std::string& got,
                                   const std::string& wantName = "expected",
                                   const std::string& gotName = "got") {
  const size_t width = std::max(wantName.size(), gotName.size()) + 1;
  auto label = [width](const std::string& name) {
    return "  " + name + ":" + std::string(width - name.size(), ' ');
  };
  std::istringstream w(want), g(got);
  std::string wl, gl;
  for (int line = 1;; ++line) {
    const bool hasW = static_cast<bool>(std::getline(w, wl));
    const bool hasG = static_cast<bool>(std::getline(g, gl));
    if (!hasW && !hasG) return "they differ only in the final newline";
    if (!hasW || !hasG || wl != gl) {
      return "first difference at line " + std::to_string(line) + ":\n" + label(wantName) +
             (hasW ? wl : "<end>") + "\n" + label(gotName) + (hasG ? gl : "<end>");
    }
  }
}

}  // namespace nh::test
