/*
 * Splits a console line into words and turns single words into checked values, reporting bad input
 * through fail. A ConsoleWords holds views into the line it was given, so that text must outlive
 * it.
 */
#include "app/ConsoleWords.h"

#include <cmath>

#include "platform/core/Format.h"

namespace nh {

namespace console {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v';
}

void arity(const ConsoleWords& w, std::size_t n, std::string_view usage) {
  if (w.size() != n) fail("usage: " + str(usage));
}

float number(std::string_view word, std::string_view what) {
  auto v = parseFloat(word);
  // The finite test also refuses infinities and NaN, which would slip through later range checks.
  if (!v || !std::isfinite(*v)) fail(str(what) + " must be a number, not " + quote(word));
  return *v;
}

int integer(std::string_view word, std::string_view what) {
  auto v = parseInt(word);
  if (!v) fail(str(what) + " must be a whole number, not " + quote(word));
  return *v;
}

bool onOff(std::string_view word, std::string_view what) {
  if (word == "on") return true;
  if (word == "off") return false;
  fail(str(what) + " is on or off, not " + quote(word));
}

std::pair<std::string_view, int> fieldRef(std::string_view ref) {
  auto open = ref.find('[');
  if (open == std::string_view::npos) {
    if (ref.empty() || ref.find(']') != std::string_view::npos) {
      fail("expected a field name, FIELD or FIELD[i], not " + quote(ref));
    }
    return {ref, -1};
  }
  // `wheels[2]` has its bracket at 6 and size 9, so one character, `2`, is read. For `a[` the
  // count wraps and substr cuts it to nothing; the missing `]` is then refused below.
  auto index = parseInt(ref.substr(open + 1, ref.size() - open - 2));
  if (open == 0 || ref.back() != ']' || !index || *index < 0) {
    fail("expected FIELD[i] with i a whole number of 0 or more, not " + quote(ref));
  }
  return {ref.substr(0, open), *index};
}

}  // namespace console

using console::fail;
using console::isSpace;

ConsoleWords::ConsoleWords(std::string_view line) : line_(line) {
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && isSpace(line[i])) ++i;
    if (i >= line.size()) break;
    Word w{i, i, {}};
    // After `echo`, quotes are ordinary characters, so a lone `"` in its text is no error.
    const bool quotes = words_.empty() || words_.front().text != "echo";
    if (quotes && line[i] == '"') {
      auto close = line.find('"', i + 1);
      if (close == std::string_view::npos) fail("a quote \" is not closed");
      w.text = line.substr(i + 1, close - i - 1);
      i = close + 1;
      if (i < line.size() && !isSpace(line[i])) fail("a closing quote \" must end its word");
    } else {
      while (i < line.size() && !isSpace(line[i])) ++i;
      w.text = line.substr(w.begin, i - w.begin);
    }
    // begin and end take in the quotes, which text leaves out.
    w.end = i;
    words_.push_back(w);
  }
}

std::string_view ConsoleWords::stripComment(std::string_view line) {
  bool inQuotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') inQuotes = !inQuotes;
    // A `#` inside a word starts no comment, so `/Truck#Rigidbody` stays whole.
    if (line[i] == '#' && !inQuotes && (i == 0 || isSpace(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

std::string_view ConsoleWords::span(std::size_t first, std::size_t last) const {
  if (first >= words_.size() || last < first) return {};
  // Returns the line as typed, with its quotes and inner spacing.
  return line_.substr(words_[first].begin, words_[last].end - words_[first].begin);
}

}  // namespace nh
