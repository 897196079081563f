#pragma once

#include <array>

#include "platform/core/Math.h"

namespace nh {

// Column-major 4x4 matrix as OpenGL reads it. View space keeps the world's left-handed axes
// (+X right, +Y up, +Z into the screen), and the projection maps +Z depth to clip space.
struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) {
    return m[static_cast<std::size_t>(col) * 4 + static_cast<std::size_t>(row)];
  }
  float at(int row, int col) const {
    return m[static_cast<std::size_t>(col) * 4 + static_cast<std::size_t>(row)];
  }
  const float* data() const { return m.data(); }

  Mat4 operator*(const Mat4& b) const;
  Vec3 transformPoint(Vec3 p) const;
  // x, y, z and w of the product with (p, 1).
  std::array<float, 4> transform4(Vec3 p) const;

  // Translation, then rotation, then scale applied to a point: T * R * S.
  static Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);
  // The view of a camera at `position` facing along rotation's +Z.
  static Mat4 view(Vec3 position, Quat rotation);
  // Vertical field of view in degrees; depth 0..far maps to -1..1.
  static Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
};

}  // namespace nh
