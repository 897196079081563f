#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nh {

namespace console {

// A command that cannot run; its message becomes the "error: ..." line.
struct CommandError {
  std::string message;
};

[[noreturn]] inline void fail(std::string message) {
  throw CommandError{std::move(message)};
}

inline std::string quote(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

inline std::string str(std::string_view s) {
  return std::string(s);
}

bool isSpace(char c);

}  // namespace console

// A command line split at spaces. A word in double quotes may hold spaces ("/Canvas/Play Button");
// the quotes are not part of the word. `rest(i)` is the raw text from word i to the end of the
// line. The text of `echo` is taken as it is, quotes and all. A quote left open, or one that
// closes inside a word, throws console::CommandError.
class ConsoleWords {
 public:
  explicit ConsoleWords(std::string_view line);

  // "#" starts a comment at the start of the line or after a space, outside quotes; inside a
  // word it belongs to a REF ("/Camera#AudioSource").
  static std::string_view stripComment(std::string_view line);

  std::size_t size() const { return words_.size(); }
  std::string_view operator[](std::size_t i) const {
    return i < words_.size() ? words_[i].text : std::string_view{};
  }
  // Raw text of words first..last.
  std::string_view span(std::size_t first, std::size_t last) const;
  std::string_view rest(std::size_t first) const { return span(first, words_.size() - 1); }
  // A text argument from word `first` on: one (possibly quoted) word as it is, more words raw.
  std::string_view text(std::size_t first) const {
    return words_.size() == first + 1 ? words_[first].text : rest(first);
  }

 private:
  struct Word {
    std::size_t begin, end;  // raw extent in the line, quotes included
    std::string_view text;
  };
  std::string_view line_;
  std::vector<Word> words_;
};

namespace console {

// Fails with "usage: USAGE" unless the line has exactly `n` words.
void arity(const ConsoleWords& w, std::size_t n, std::string_view usage);
// A word read as a finite number, a whole number, or on/off; `what` names it in the error.
float number(std::string_view word, std::string_view what);
int integer(std::string_view word, std::string_view what);
bool onOff(std::string_view word, std::string_view what);
// "name" or "name[i]" (i -1 when absent).
std::pair<std::string_view, int> fieldRef(std::string_view ref);

// The names of a registry list, separated by commas; "none" for an empty one.
template <class Info>
std::string namesOf(const std::vector<Info>& list) {
  std::string s;
  for (const auto& i : list) s += (s.empty() ? "" : ", ") + i.name;
  return s.empty() ? "none" : s;
}

}  // namespace console

}  // namespace nh
