// Reading the game's JSON files: a broken file names the place and what was expected; a file
// beyond the limits is refused before it is parsed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/JsonText.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

TEST(JsonText, BrokenTextNamesThePlaceAndWhatWasExpected) {
  struct Row {
    const char* why;
    std::string text;
    std::string error;
  };
  const Row rows[] = {
      // Beyond a double: nlohmann's reader refuses it; pointed at from the number's start.
      {"a number too large", R"({"a": 1e309})",
       "not valid JSON at byte 6 (line 1, column 7): number overflow parsing '1e309'; expected a "
       "number of at most about 1.8e308"},
      // Neither NaN nor Infinity is JSON.
      {"a NaN token", "{\n  \"speed\": NaN\n}",
       "not valid JSON at byte 13 (line 2, column 12): invalid literal; expected a value: an "
       "object, array, string, number, true, false or null"},
      // The bytes themselves are left out of the line.
      {"invalid UTF-8", "{\"name\":\n\"Truck\xff\"}",
       "not valid JSON at byte 15 (line 2, column 7): invalid string: ill-formed UTF-8 byte; "
       "expected UTF-8 text"},
      // After the value: the reader would take it for the end and ignore what follows.
      {"a NUL byte after the value", std::string("{\"objects\": []}\0{\"x\"", 20),
       "not valid JSON at byte 15 (line 1, column 16): a NUL byte; expected text (in a string a "
       "NUL is written \\u0000)"},
      {"a NUL byte in a string", std::string("[\"a\0b\"]", 7),
       "not valid JSON at byte 3 (line 1, column 4): a NUL byte; expected text (in a string a NUL "
       "is written \\u0000)"},
      {"a file cut off", "{\"objects\": [{\"name\": \"A\"",
       "not valid JSON at the end of the file, byte 25 (line 1, column 26): unexpected end of "
       "input in object; expected '}'"},
      {"an empty file", "",
       "not valid JSON at the end of the file, byte 0 (line 1, column 1): the file is empty; "
       "expected a JSON value"},
      {"a file of blank lines", "\n\n  ",
       "not valid JSON at the end of the file, byte 4 (line 3, column 3): the file is empty; "
       "expected a JSON value"},
      {"a missing colon", "{\"objects\" []}",
       "not valid JSON at byte 11 (line 1, column 12): unexpected '[' in object separator; "
       "expected ':'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    nlohmann::json out = 1;
    EXPECT_EQ(parseJson(row.text, out), row.error);
    EXPECT_TRUE(out.is_null()) << "nothing half-read is kept";
  }
  nlohmann::json out;
  EXPECT_EQ(parseJson("{\"a\": [1, \"x\\u0000\", 1e-400]}", out), "");
  EXPECT_EQ(out["a"][1], std::string("x\0", 2));
}

TEST(JsonText, FilesBeyondTheLimitsAreRefusedBeforeParsing) {
  std::string deep = "{\"a\": " + std::string(JsonLimits::kMaxDepth, '[');
  std::string many = "[";
  for (std::size_t i = 0; i < JsonLimits::kMaxElements; ++i) many += "0,";
  many += "0]";
  struct Row {
    const char* why;
    std::string text;
    std::string error;  // "" when the text is read
  };
  const Row rows[] = {
      {"nested one deeper than the limit", deep,
       "arrays and objects are nested deeper than 256 at byte 261 (line 1, column 262)"},
      // Brackets inside strings are text.
      {"brackets in a string", "[\"" + std::string(1000, '[') + "\"]", ""},
      {"one element more than an array may hold", many,
       "an array or object holds more than 65536 elements, at byte 131072 (line 1, column "
       "131073)"},
      {"as many elements as an array may hold", many.substr(0, many.size() - 3) + "]", ""},
      {"one byte more than a file may have", std::string(JsonLimits::kMaxBytes + 1, ' '),
       "the file is 8388609 bytes, more than the 8388608 a JSON file of the game may have"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    nlohmann::json out;
    EXPECT_EQ(parseJson(row.text, out), row.error);
  }

  // A file on disk beyond the size is not read at all.
  const fs::path big = fs::path(::testing::TempDir()) / "nh-json-big.json";
  {
    std::ofstream file(big, std::ios::binary);
    file << "[0";
    file.seekp(static_cast<std::streamoff>(JsonLimits::kMaxBytes) * 2);
    file << "]";
  }
  nlohmann::json out;
  EXPECT_EQ(readJsonFile(big.string(), out),
            "the file is 16777217 bytes, more than the 8388608 a JSON file of the game may have");
  fs::remove(big);
}

// The game's own files stay well inside the limits (a quarter of each), so a generator that
// grows a scene is told long before a player could be.
TEST(JsonText, TheGamesFilesStayWellWithinTheLimits) {
  struct Size {
    std::size_t depth = 0, elements = 0;
  };
  std::function<void(const nlohmann::json&, std::size_t, Size&)> measure =
      [&](const nlohmann::json& j, std::size_t depth, Size& size) {
        if (!j.is_structured()) return;
        size.depth = std::max(size.depth, depth);
        size.elements = std::max(size.elements, j.size());
        for (const auto& e : j) measure(e, depth + 1, size);
      };
  int files = 0;
  for (const char* folder : {"assets/scenes", "assets/prefabs"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(NH_SOURCE_DIR) / folder)) {
      if (entry.path().extension() != ".json") continue;
      SCOPED_TRACE(entry.path().string());
      ++files;
      nlohmann::json j;
      ASSERT_EQ(readJsonFile(entry.path().string(), j), "");
      Size size;
      measure(j, 1, size);
      EXPECT_LT(fs::file_size(entry.path()), JsonLimits::kMaxBytes / 4);
      EXPECT_LT(size.depth, JsonLimits::kMaxDepth / 4);
      EXPECT_LT(size.elements, JsonLimits::kMaxElements / 4);
    }
  }
  EXPECT_GT(files, 10);
}

}  // namespace
}  // namespace nh
