#pragma once

#include <array>

#include "backends/gl/Mat4.h"

namespace nh {

// The six planes of a view-projection matrix's view volume, for culling by bounding sphere.
class Frustum {
 public:
  explicit Frustum(const Mat4& viewProj);
  // Whether a sphere (world space, metres) is at least partly inside.
  bool sphereVisible(Vec3 centre, float radius) const;

 private:
  std::array<std::array<float, 4>, 6> planes_{};  // (a, b, c, d), pointing inwards
};

}  // namespace nh
