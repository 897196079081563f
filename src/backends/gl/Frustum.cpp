/*
 * Turns a matrix's clip-space bounds into planes once, then culls spheres by signed distance.
 */
#include "backends/gl/Frustum.h"

#include <cmath>
#include <cstddef>

namespace nh {

Frustum::Frustum(const Mat4& m) {
  for (int i = 0; i < 3; ++i) {
    for (int s = 0; s < 2; ++s) {
      auto& pl = planes_[static_cast<std::size_t>(i) * 2 + static_cast<std::size_t>(s)];
      const float sign = s == 0 ? 1.0f : -1.0f;
      // From -w <= x <= w, likewise y and z: row 3 plus or minus row i.
      for (int c = 0; c < 4; ++c) pl[static_cast<std::size_t>(c)] = m.at(3, c) + sign * m.at(i, c);
      const float len = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
      // Unit normals make sphereVisible's sums true distances, comparable with a radius.
      for (auto& v : pl) v /= len;
    }
  }
}

bool Frustum::sphereVisible(Vec3 c, float r) const {
  for (const auto& p : planes_) {
    if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
  }
  // A sphere just outside a corner can still get here.
  return true;
}

}  // namespace nh
