#pragma once

#include <cstdint>

#include "backends/gl/MeshData.h"

namespace nh {

// A mesh vertex as the GPU holds it: 32 bytes, two thirds of MeshVertex. The normal in 10 bits a
// component (a unit vector needs no more), the colour and the glow in half floats (the glow of a
// baked lamp pool goes above 1).
struct PackedVertex {
  float position[3];
  std::uint32_t normal;    // GL_INT_2_10_10_10_REV, normalised; w unused
  std::uint16_t color[4];  // half floats, the fourth unused
  std::uint16_t emissive[4];

  static PackedVertex pack(const MeshVertex& v);
  // The nearest half float (ties to even); beyond a half's range, its largest finite value.
  static std::uint16_t toHalf(float f);
  // x, y, z as signed normalised 10-bit fields, x lowest.
  static std::uint32_t toSnorm10(Vec3 n);
};
static_assert(sizeof(PackedVertex) == 32);

}  // namespace nh
