#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace nh {

// Every request the game makes of the platform (scene loads, ads, audio, device services) is
// recorded here as one line "kind args...", so headless runs and tests can see what happened.
// Error lines (bad scene data, refused addresses) go to the same log with kind "error".
//
// The log keeps the last kCapacity lines: a run that nobody reads (a long script, a soak test)
// stays bounded, and the lines dropped are counted by kind so that the reader can be told. A
// windowed run reads none of it and switches recording off.
class EventLog {
 public:
  static constexpr std::size_t kCapacity = 10000;  // lines

  void add(std::string line);
  // Removes and returns the entries whose kind (first word) is `kind`, or all when empty.
  std::vector<std::string> take(std::string_view kind = {});
  // Removes and returns the count of lines of `kind` (all kinds when empty) dropped at the
  // capacity since they were last taken.
  long long takeDropped(std::string_view kind = {});
  const std::deque<std::string>& entries() const { return entries_; }
  // Count of entries of a kind still in the log.
  int count(std::string_view kind) const;
  // Dropped lines of a kind not yet taken.
  long long dropped(std::string_view kind) const;
  void clear();

  // Off: lines are not kept (errors are still echoed). On by default.
  void setRecording(bool on) { recording_ = on; }
  bool recording() const { return recording_; }

  // Error lines are also echoed to standard error unless muted (tests mute them).
  void setEchoErrors(bool echo) { echoErrors_ = echo; }
  void error(std::string message);

  // The kinds the platform records (the first words of its lines).
  static constexpr std::array<std::string_view, 18> kKinds{
      "scene-load",    "sdk-init",    "interstitial-load", "interstitial-show",
      "banner-create", "banner-hide", "banner-destroy",    "audio-play",
      "audio-stop",    "vibrate",     "open-url",          "url-refused",
      "quit",          "quality",     "listener-volume",   "control",
      "stop-engine",   "error"};
  // A kind worth asking for: a known one, or one present or dropped in this log.
  bool isKind(std::string_view kind) const;

 private:
  std::deque<std::string> entries_;
  std::map<std::string, long long, std::less<>> dropped_;
  bool recording_ = true;
  bool echoErrors_ = true;
};

}  // namespace nh
