#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nh {

// Every request the game makes of the platform (scene loads, ads, audio, device services) is
// recorded here as one line "kind args...", so headless runs and tests can see what happened.
// Error lines (bad scene data, refused addresses) go to the same log with kind "error".
class EventLog {
 public:
  void add(std::string line);
  // Removes and returns the entries whose kind (first word) is `kind`, or all when empty.
  std::vector<std::string> take(std::string_view kind = {});
  const std::vector<std::string>& entries() const { return entries_; }
  // Count of entries of a kind still in the log.
  int count(std::string_view kind) const;
  void clear() { entries_.clear(); }

  // Error lines are also echoed to standard error unless muted (tests mute them).
  void setEchoErrors(bool echo) { echoErrors_ = echo; }
  void error(std::string message);

 private:
  std::vector<std::string> entries_;
  bool echoErrors_ = true;
};

}  // namespace nh
