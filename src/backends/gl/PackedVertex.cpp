#include "backends/gl/PackedVertex.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace nh {

PackedVertex PackedVertex::pack(const MeshVertex& v) {
  return {{v.position.x, v.position.y, v.position.z},
          toSnorm10(v.normal),
          {toHalf(v.color.x), toHalf(v.color.y), toHalf(v.color.z), 0},
          {toHalf(v.emissive.x), toHalf(v.emissive.y), toHalf(v.emissive.z), 0}};
}

std::uint16_t PackedVertex::toHalf(float f) {
  const auto bits = std::bit_cast<std::uint32_t>(f);
  const std::uint32_t sign = (bits >> 16) & 0x8000u;
  const float a = std::fabs(f);
  if (a < 6.103515625e-05f) {
    // Below the smallest normal half (2^-14): subnormal steps of 2^-24.
    return static_cast<std::uint16_t>(sign |
                                      static_cast<std::uint32_t>(std::lround(a * 16777216.0f)));
  }
  if (a >= 65504.0f) return static_cast<std::uint16_t>(sign | 0x7bffu);
  const std::uint32_t m = bits & 0x7fffffffu;
  // Rebias the exponent (127 to 15) and round the 23-bit mantissa to 10 bits, ties to even; a
  // carry out of the mantissa steps the exponent, as it should.
  std::uint32_t h = (m >> 13) - (112u << 10);
  const std::uint32_t rest = m & 0x1fffu;
  if (rest > 0x1000u || (rest == 0x1000u && (h & 1u))) ++h;
  return static_cast<std::uint16_t>(sign | h);
}

std::uint32_t PackedVertex::toSnorm10(Vec3 n) {
  auto c = [](float v) {
    const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f);
    return static_cast<std::uint32_t>(q) & 0x3ffu;
  };
  return c(n.x) | (c(n.y) << 10) | (c(n.z) << 20);
}

}  // namespace nh
