#pragma once

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/PreferenceStore.h"

namespace nh::test {

// One behaviour of the preference store: what is done to an empty store, then what one key reads.
struct PreferenceCase {
  const char* why;
  std::function<void(PreferenceStore&)> act;
  std::string key;
  bool has;
  int asInt;
  std::string asString;
};

inline std::vector<PreferenceCase> preferenceCases() {
  using S = PreferenceStore;
  return {
      // A new player: nothing stored reads 0 and "".
      {"missing key", [](S&) {}, "TotalCash", false, 0, ""},
      {"stored integer", [](S& s) { s.setInt("TotalCash", 500); }, "TotalCash", true, 500, ""},
      {"later store wins",
       [](S& s) {
         s.setInt("TotalCash", 500);
         s.setInt("TotalCash", 1000);
       },
       "TotalCash", true, 1000, ""},
      // Keys differ by case: "music" is not "Music".
      {"case-sensitive keys", [](S& s) { s.setInt("Music", 1); }, "music", false, 0, ""},
      {"case-sensitive keys, stored one",
       [](S& s) {
         s.setInt("Music", 1);
         s.setInt("music", 7);
       },
       "Music", true, 1, ""},
      {"32-bit extremes, low", [](S& s) { s.setInt("k", INT_MIN); }, "k", true, INT_MIN, ""},
      {"32-bit extremes, high", [](S& s) { s.setInt("k", INT_MAX); }, "k", true, INT_MAX, ""},
      // A string is not an integer, even when it spells one.
      {"stored string", [](S& s) { s.setString("Level", "0"); }, "Level", true, 0, "0"},
      {"empty string is still a key", [](S& s) { s.setString("Level", ""); }, "Level", true, 0, ""},
      {"integer replaces string",
       [](S& s) {
         s.setString("k", "abc");
         s.setInt("k", 7);
       },
       "k", true, 7, ""},
      {"string replaces integer",
       [](S& s) {
         s.setInt("k", 7);
         s.setString("k", "abc");
       },
       "k", true, 0, "abc"},
      {"delete",
       [](S& s) {
         s.setInt("LevelOkay", 11);
         s.deleteKey("LevelOkay");
       },
       "LevelOkay", false, 0, ""},
      {"delete leaves other keys",
       [](S& s) {
         s.setInt("a", 1);
         s.deleteKey("b");
       },
       "a", true, 1, ""},
      {"store after delete",
       [](S& s) {
         s.setInt("k", 1);
         s.deleteKey("k");
         s.setString("k", "x");
       },
       "k", true, 0, "x"},
      // Keys and values that would break SQL written as text.
      {"quotes in key and value",
       [](S& s) { s.setString("a'); DROP TABLE prefs; --", "it's \"quoted\""); },
       "a'); DROP TABLE prefs; --", true, 0, "it's \"quoted\""},
      {"embedded zero byte and UTF-8",
       [](S& s) {
         s.setString(std::string("nul\0key", 7), std::string("\xc3\xa9t\xc3\xa9\0!", 7));
       },
       std::string("nul\0key", 7), true, 0, std::string("\xc3\xa9t\xc3\xa9\0!", 7)},
      {"key up to the zero byte is another key",
       [](S& s) { s.setInt(std::string("nul\0key", 7), 3); }, "nul", false, 0, ""},
  };
}

}  // namespace nh::test
