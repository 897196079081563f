#include "platform/core/JsonText.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

namespace nh {

namespace {

// "byte 12 (line 3, column 5)" for the 0-based byte `offset` of `text`.
std::string placeOf(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return "byte " + std::to_string(offset) + " (line " + std::to_string(line) + ", column " +
         std::to_string(offset - lineStart + 1) + ")";
}

std::string notValidAt(std::string_view text, std::size_t offset, const std::string& what) {
  return "not valid JSON at " + std::string(offset >= text.size() ? "the end of the file, " : "") +
         placeOf(text, offset) + ": " + what;
}

// What the limits refuse, and a NUL byte (nlohmann's reader takes one outside a string as the
// end of the text and would ignore whatever follows), found in one pass before parsing.
std::string scan(std::string_view text) {
  std::vector<std::size_t> commas;  // per open array or object: its separators so far
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') {
      return notValidAt(text, i,
                        "a NUL byte; expected text (in a string a NUL is written \\u0000)");
    }
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (commas.size() >= JsonLimits::kMaxDepth) {
          return "arrays and objects are nested deeper than " +
                 std::to_string(JsonLimits::kMaxDepth) + " at " + placeOf(text, i);
        }
        commas.push_back(0);
        break;
      case ']':
      case '}':
        if (!commas.empty()) commas.pop_back();
        break;
      case ',':
        if (!commas.empty() && ++commas.back() >= JsonLimits::kMaxElements) {
          return "an array or object holds more than " + std::to_string(JsonLimits::kMaxElements) +
                 " elements, at " + placeOf(text, i);
        }
        break;
      default:
        break;
    }
  }
  return {};
}

// The DOM builder that keeps the place and words of a parse error.
class PlacedDomParser : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
 public:
  explicit PlacedDomParser(nlohmann::json& out) : json_sax_dom_parser(out, false) {}

  // `position` counts the bytes read, the failing one included.
  bool parse_error(std::size_t position, const std::string& lastToken,
                   const nlohmann::detail::exception& ex) {
    position_ = position;
    lastToken_ = lastToken;
    id_ = ex.id;
    what_ = ex.what();
    return false;
  }

  // The 0-based offset of the byte at fault: a number too large is pointed at from its start.
  std::size_t offset() const {
    if (id_ == 406 && position_ >= lastToken_.size()) return position_ - lastToken_.size();
    return position_ > 0 ? position_ - 1 : 0;
  }
  const std::string& what() const { return what_; }

 private:
  std::size_t position_ = 0;
  std::string lastToken_;
  int id_ = 0;
  std::string what_;
};

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// nlohmann's message in the player's words: what was found and what was expected, without its
// own prefix, its line count (ours counts bytes the same way for every error) or the bytes it
// read (invalid UTF-8 or control characters have no place in an error line).
std::string describe(std::string what) {
  if (startsWith(what, "[json.exception.")) {
    const auto end = what.find("] ");
    if (end != std::string::npos) what.erase(0, end + 2);
  }
  if (startsWith(what, "parse error")) {
    const auto colon = what.find(": ");
    if (colon != std::string::npos) what.erase(0, colon + 2);
  }
  std::string context;
  if (startsWith(what, "syntax error while parsing ")) {
    what.erase(0, std::strlen("syntax error while parsing "));
    const auto dash = what.find(" - ");
    if (dash != std::string::npos) {
      context = what.substr(0, dash);
      what.erase(0, dash + 3);
    }
  }
  std::string expected;
  if (const auto at = what.rfind("; expected "); at != std::string::npos) {
    expected = what.substr(at + std::strlen("; expected "));
    what.erase(at);
  }
  if (const auto read = what.find("; last read: "); read != std::string::npos) what.erase(read);

  if (expected.empty()) {
    if (startsWith(what, "invalid string: ill-formed UTF-8")) {
      expected = "UTF-8 text";
    } else if (what.find("must be escaped") != std::string::npos) {
      return what;  // it says what was expected itself
    } else if (startsWith(what, "invalid string")) {
      expected = "a string with its control characters escaped";
    } else if (startsWith(what, "number overflow")) {
      expected = "a number of at most about 1.8e308";
    } else if (startsWith(what, "invalid literal") || startsWith(what, "invalid number")) {
      expected = "a value: an object, array, string, number, true, false or null";
    } else {
      expected = "JSON text";
    }
  }
  if (!context.empty() && context != "value") what += " in " + context;
  return what + "; expected " + expected;
}

}  // namespace

std::string parseJson(std::string_view text, nlohmann::json& out) {
  out = nullptr;
  if (text.size() > JsonLimits::kMaxBytes) {
    return "the file is " + std::to_string(text.size()) + " bytes, more than the " +
           std::to_string(JsonLimits::kMaxBytes) + " a JSON file of the game may have";
  }
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return notValidAt(text, text.size(), "the file is empty; expected a JSON value");
  }
  if (std::string e = scan(text); !e.empty()) return e;
  PlacedDomParser dom(out);
  if (!nlohmann::json::sax_parse(text.begin(), text.end(), &dom)) {
    out = nullptr;
    return notValidAt(text, dom.offset(), describe(dom.what()));
  }
  return {};
}

std::string readJsonFile(const std::string& path, nlohmann::json& out) {
  out = nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot be read";
  // Before reading: a file far too large is refused without taking its size in memory.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::size_t>(st.st_size) > JsonLimits::kMaxBytes) {
    return "the file is " + std::to_string(st.st_size) + " bytes, more than the " +
           std::to_string(JsonLimits::kMaxBytes) + " a JSON file of the game may have";
  }
  std::string text;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    // A file that grows, or is no regular file, is cut off just past the limit.
    if (text.size() > JsonLimits::kMaxBytes) break;
  }
  return parseJson(text, out);
}

}  // namespace nh
