#pragma once

#include <cstdint>

#include "backends/gl/MeshData.h"

namespace nh {

// Builds a MeshData from boxes, cylinders and quads. Faces wind so that cross(b - a, c - a)
// points outwards; parts group the triangles for culling.
class MeshBuilder {
 public:
  // A small deterministic hash (0..1), so generated streets and buildings look the same on
  // every run.
  static float hash01(std::uint32_t a, std::uint32_t b);

  // Triangles added from here on belong to a new part (the previous one is closed).
  void beginPart(bool lampsBaked = false);
  // a, b, c, d in order around the quad; the normal follows from the winding.
  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 color, Vec3 emissive = {});
  // A flat upright rectangle facing `outward` (horizontal, unit), `width` across and `height` up.
  void panel(Vec3 center, Vec3 outward, float width, float height, Vec3 color, Vec3 emissive = {});
  // One triangle; the normal follows from the winding as for a quad.
  void triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 color, Vec3 emissive = {});
  // Axis-aligned box of `size` centred on `center`.
  void box(Vec3 center, Vec3 size, Vec3 color, Vec3 emissive = {});
  // Box turned about +Y by `yawDegrees`.
  void box(Vec3 center, Vec3 size, float yawDegrees, Vec3 color, Vec3 emissive = {});
  // Closed cylinder from `a` to `b`.
  void cylinder(Vec3 a, Vec3 b, float radius, int segments, Vec3 color, Vec3 emissive = {});
  // Regular grid of (nx + 1) x (nz + 1) vertices over x0..x1, z0..z1 with heights from `height`.
  template <class H, class C>
  void heightGrid(float x0, float z0, float x1, float z1, int nx, int nz, H&& height, C&& color);
  void light(Vec3 position, Vec3 color, float range) {
    data_.lights.push_back({position, color, range});
  }
  void sign(MeshSign s) { data_.signs.push_back(std::move(s)); }
  MeshData& data() { return data_; }
  // Closes the last part and computes the bounds.
  MeshData finish();

 private:
  void closePart();
  std::uint32_t vertex(Vec3 p, Vec3 n, Vec3 color, Vec3 emissive);

  MeshData data_;
  std::uint32_t partStart_ = 0;
  bool lampsBaked_ = false;  // of the part being built
};

template <class H, class C>
void MeshBuilder::heightGrid(float x0, float z0, float x1, float z1, int nx, int nz, H&& height,
                             C&& color) {
  const auto base = static_cast<std::uint32_t>(data_.vertices.size());
  const float dx = (x1 - x0) / static_cast<float>(nx), dz = (z1 - z0) / static_cast<float>(nz);
  for (int j = 0; j <= nz; ++j) {
    for (int i = 0; i <= nx; ++i) {
      const float x = x0 + dx * static_cast<float>(i), z = z0 + dz * static_cast<float>(j);
      const float hx = height(x + dx, z) - height(x - dx, z);
      const float hz = height(x, z + dz) - height(x, z - dz);
      const Vec3 n = Vec3{-hx / (2 * dx), 1, -hz / (2 * dz)}.normalized();
      const Vec3 p{x, height(x, z), z};
      vertex(p, n, color(p), {});
    }
  }
  const auto row = static_cast<std::uint32_t>(nx + 1);
  for (int j = 0; j < nz; ++j) {
    for (int i = 0; i < nx; ++i) {
      const std::uint32_t a =
          base + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
      // Up-facing: cross((0,0,dz), (dx,0,0)) points +Y.
      data_.indices.insert(data_.indices.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
    }
  }
}

}  // namespace nh
