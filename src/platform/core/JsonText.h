#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace nh {

// Limits on the JSON files the game reads (scenes, prefabs, the build list). The largest scene,
// scene_night.json, is 1.5 MB with arrays of about 4,300 elements, nested 19 deep; a file beyond a
// limit is refused before it is parsed, so a huge or hostile file costs neither time nor memory.
struct JsonLimits {
  static constexpr std::size_t kMaxBytes = std::size_t{8} << 20;  // the whole file
  static constexpr std::size_t kMaxElements = 65536;              // in one array or object
  // Arrays and objects inside one another. Scene objects nest up to 64 deep and each level is two
  // (the object and its "children"), so this stays above what the loader refuses with its own line.
  static constexpr std::size_t kMaxDepth = 256;
};

// Parses `text` as one JSON value into `out`. Returns "" or what is wrong, in one line that names
// the place: "not valid JSON at byte 12 (line 3, column 5): ...; expected ...". Bytes count from
// 0, lines and columns (in bytes) from 1.
std::string parseJson(std::string_view text, nlohmann::json& out);

// Reads the file at `path` and parses it as parseJson does; a file above the size limit is not
// read. Returns "" or the error (without the path).
std::string readJsonFile(const std::string& path, nlohmann::json& out);

}  // namespace nh
