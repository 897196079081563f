/*
 * Builds and applies the renderer's matrices. Points are column vectors, so a product applies its
 * right-hand factor first: projection * view * model takes a point from mesh space to clip space.
 * The literal lists in trs() and view() fill storage order, so each run of four values is a
 * column, not a row.
 */
#include "backends/gl/Mat4.h"

#include <cmath>
#include <numbers>

namespace nh {

Mat4 Mat4::operator*(const Mat4& b) const {
  Mat4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * b.at(k, col);
      r.at(row, col) = s;
    }
  }
  return r;
}

std::array<float, 4> Mat4::transform4(Vec3 p) const {
  std::array<float, 4> r{};
  for (int row = 0; row < 4; ++row) {
    r[static_cast<std::size_t>(row)] =
        at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
  }
  return r;
}

// Drops w without dividing by it, so the result is a position only for matrices whose last row is
// 0, 0, 0, 1, such as those from trs() and view().
Vec3 Mat4::transformPoint(Vec3 p) const {
  const auto r = transform4(p);
  return {r[0], r[1], r[2]};
}

Mat4 Mat4::trs(Vec3 position, Quat rotation, Vec3 scale) {
  const Vec3 x = rotation.rotate(Vec3::right()) * scale.x;
  const Vec3 y = rotation.rotate(Vec3::up()) * scale.y;
  const Vec3 z = rotation.rotate(Vec3::forward()) * scale.z;
  Mat4 r;
  r.m = {x.x, x.y, x.z, 0, y.x,        y.y,        y.z,        0,
         z.x, z.y, z.z, 0, position.x, position.y, position.z, 1};
  return r;
}

Mat4 Mat4::view(Vec3 position, Quat rotation) {
  // The inverse of the camera's rigid transform: the rows are its axes.
  const Vec3 x = rotation.rotate(Vec3::right());
  const Vec3 y = rotation.rotate(Vec3::up());
  const Vec3 z = rotation.rotate(Vec3::forward());
  Mat4 r;
  r.m = {x.x,
         y.x,
         z.x,
         0,
         x.y,
         y.y,
         z.y,
         0,
         x.z,
         y.z,
         z.z,
         0,
         -dot(x, position),
         -dot(y, position),
         -dot(z, position),
         1};
  return r;
}

// Clip w is the view-space z, and farClip must differ from nearClip. With clips 1 and 3, the z row
// is 2z - 3: z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1.
Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
  const float f = 1.0f / std::tan(fovYDegrees * std::numbers::pi_v<float> / 360.0f);
  Mat4 r;
  r.m.fill(0);
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  r.at(2, 2) = (farClip + nearClip) / (farClip - nearClip);
  r.at(2, 3) = -2 * farClip * nearClip / (farClip - nearClip);
  r.at(3, 2) = 1;
  return r;
}

}  // namespace nh
