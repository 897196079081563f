// Mesh vertices go to the GPU packed: colours and glows as half floats, normals in 10 bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "backends/gl/PackedVertex.h"

namespace nh {
namespace {

// The value a half float's bits stand for.
float fromHalf(std::uint16_t h) {
  const int e = (h >> 10) & 0x1f;
  const int m = h & 0x3ff;
  const float v = e == 0 ? std::ldexp(static_cast<float>(m), -24)
                         : std::ldexp(static_cast<float>(m + 1024), e - 25);
  return (h & 0x8000) ? -v : v;
}

TEST(PackedVertexTest, HalfFloatsAreTheNearestAndTiesGoToEven) {
  struct Row {
    float value;
    std::uint16_t half;
  } rows[] = {
      {0.0f, 0x0000},
      {-0.0f, 0x8000},
      {1.0f, 0x3c00},
      {-2.0f, 0xc000},
      {0.5f, 0x3800},
      {65504.0f, 0x7bff},
      {1e6f, 0x7bff},
      {-1e6f, 0xfbff},
      {6.1035156e-05f, 0x0400},      // the smallest normal half
      {5.9604645e-08f, 0x0001},      // the smallest subnormal, 2^-24
      {1.0f + 1.0f / 2048, 0x3c00},  // half a step above 1: to even (down)
      {1.0f + 3.0f / 2048, 0x3c02},  // half a step above the next: to even (up)
      {2.0f - 1.0f / 4096, 0x4000},  // rounds up across the exponent
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(PackedVertex::toHalf(r.value), r.half);
  }
  // Across the colours and glows a mesh holds, within half a step (2^-11 of the value).
  for (float v = 0.001f; v < 40.0f; v *= 1.013f) {
    EXPECT_NEAR(fromHalf(PackedVertex::toHalf(v)), v, v / 2048.0f) << v;
  }
}

TEST(PackedVertexTest, NormalsKeepTheirDirection) {
  const std::uint32_t up = PackedVertex::toSnorm10({0, 1, 0});
  EXPECT_EQ(up, 511u << 10);
  EXPECT_EQ(PackedVertex::toSnorm10({-1, 0, 0}), 0x201u);  // -511 in ten bits
  const Vec3 n = Vec3{0.3f, -0.8f, 0.52f}.normalized();
  const std::uint32_t p = PackedVertex::toSnorm10(n);
  auto field = [&](int i) {
    const int raw = static_cast<int>((p >> (10 * i)) & 0x3ffu);
    return static_cast<float>(raw >= 512 ? raw - 1024 : raw) / 511.0f;
  };
  EXPECT_NEAR(field(0), n.x, 1.0f / 1022);
  EXPECT_NEAR(field(1), n.y, 1.0f / 1022);
  EXPECT_NEAR(field(2), n.z, 1.0f / 1022);
  EXPECT_EQ(p >> 30, 0u);
}

TEST(PackedVertexTest, AVertexKeepsItsPositionExactly) {
  const PackedVertex p =
      PackedVertex::pack({{1.25f, -300.5f, 1e4f}, {0, 0, 1}, {0.03f, 0.5f, 1}, {2.5f, 0, 0}});
  EXPECT_EQ(p.position[0], 1.25f);
  EXPECT_EQ(p.position[1], -300.5f);
  EXPECT_EQ(p.position[2], 1e4f);
  EXPECT_EQ(p.normal, 511u << 20);
  EXPECT_NEAR(fromHalf(p.color[0]), 0.03f, 0.03f / 2048);
  EXPECT_EQ(p.color[2], 0x3c00);
  EXPECT_EQ(p.emissive[0], 0x4100);  // 2.5
}

}  // namespace
}  // namespace nh
