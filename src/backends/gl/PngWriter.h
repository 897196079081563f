#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nh {

// Writes and reads RGBA images as PNG files (screenshots and the golden images of the tests).
class PngWriter {
 public:
  // Rows from the top, 4 bytes a pixel. False when the file cannot be written.
  static bool write(const std::string& path, int width, int height,
                    const std::vector<std::uint8_t>& rgba);
  // False when the file is missing or not an image; the pixels come out as RGBA.
  static bool read(const std::string& path, int& width, int& height,
                   std::vector<std::uint8_t>& rgba);
};

}  // namespace nh
