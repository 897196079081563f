#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "state/PrefKeys.h"

namespace nh {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// docs/preferences.md has a row for every key the game reads or writes: each key declared in
// state/PrefKeys.h starts a row of its table (a numbered family as `Prefix` + n).
TEST(PrefKeysTest, EveryKeyHasItsRowInThePreferenceTable) {
  const std::string header = readFile(NH_SOURCE_DIR "/src/state/PrefKeys.h");
  const std::string doc = readFile(NH_SOURCE_DIR "/docs/preferences.md");
  ASSERT_FALSE(doc.empty());
  const std::regex declared(R"re(std::string_view (\w+) = "([^"]+)")re");
  int keys = 0;
  for (std::sregex_iterator it(header.begin(), header.end(), declared), end; it != end; ++it) {
    const std::string name = (*it)[1], key = (*it)[2];
    const bool family = name.ends_with("Prefix");
    const std::string row = "\n| `" + key + "`" + (family ? " + n |" : " |");
    EXPECT_NE(doc.find(row), std::string::npos)
        << "no row for " << key << " in docs/preferences.md";
    ++keys;
  }
  EXPECT_GE(keys, 14);  // the header still declares its keys this way
}

}  // namespace
}  // namespace nh
