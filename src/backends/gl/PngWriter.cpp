/*
 * Saves and loads RGBA pixel buffers through stb, turning its C results into a bool and a vector.
 */
#include "backends/gl/PngWriter.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace nh {

bool PngWriter::write(const std::string& path, int width, int height,
                      const std::vector<std::uint8_t>& rgba) {
  // A 4 x 2 image needs 32 bytes; a longer buffer passes and its tail is ignored.
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return false;
  }
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool PngWriter::read(const std::string& path, int& width, int& height,
                     std::vector<std::uint8_t>& rgba) {
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!data) return false;
  // The load forces 4 bytes a pixel, whatever `channels` reports.
  rgba.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace nh
