#include "platform/core/Math.h"

#include <algorithm>
#include <numbers>
#include <ostream>

namespace nh {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Beyond this cosine two rotations are so close that slerp's sin(angle) divisor loses precision
// and plain normalized interpolation is as good.
constexpr float kSlerpLinearCos = 0.9995f;

// Quaternion of the rotation matrix whose columns are the images of +X, +Y and +Z. The columns
// must be orthonormal and right-handed in the cross() sense (cross(r, u) == f).
Quat fromBasis(Vec3 r, Vec3 u, Vec3 f) {
  const float trace = r.x + u.y + f.z;
  Quat q;
  // Branch on the largest diagonal term so the square root never sees a value near zero.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {0.25f * s, (u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s};
  } else if (r.x > u.y && r.x > f.z) {
    const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
    q = {(u.z - f.y) / s, 0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s};
  } else if (u.y > f.z) {
    const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
    q = {(f.x - r.z) / s, (u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s};
  } else {
    const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
    q = {(r.y - u.x) / s, (f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s};
  }
  return q.normalized();
}

}  // namespace

Quat Quat::fromAxisAngle(Vec3 axis, float degrees) {
  const Vec3 n = axis.normalized();
  if (n == Vec3{}) return identity();
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half);
  return {std::cos(half), n.x * s, n.y * s, n.z * s};
}

Quat Quat::fromEuler(float degX, float degY, float degZ) {
  return fromAxisAngle(Vec3::up(), degY) * fromAxisAngle(Vec3::right(), degX) *
         fromAxisAngle(Vec3::forward(), degZ);
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
  const Vec3 a = from.normalized();
  const Vec3 b = to.normalized();
  if (a == Vec3{} || b == Vec3{}) return identity();
  const float c = Vec3::dot(a, b);
  if (c < -1.0f + 1e-6f) {
    // Opposite: any axis perpendicular to `a` works; take the one against the least-aligned
    // world axis so the cross product is well conditioned.
    const Vec3 other = std::abs(a.x) < 0.9f ? Vec3::right() : Vec3::up();
    return fromAxisAngle(Vec3::cross(a, other), 180.0f);
  }
  // Half-way quaternion: (1 + cos, sin * axis) normalized has half the angle.
  const Vec3 v = Vec3::cross(a, b);
  return Quat{1.0f + c, v.x, v.y, v.z}.normalized();
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = forward.normalized();
  if (f == Vec3{}) return identity();
  const Vec3 r = Vec3::cross(up.normalized(), f).normalized();
  if (r == Vec3{}) return fromToRotation(Vec3::forward(), f);
  return fromBasis(r, Vec3::cross(f, r), f);
}

Quat Quat::slerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  a = a.normalized();
  b = b.normalized();
  float c = dot(a, b);
  if (c < 0) {
    b = -b;
    c = -c;
  }
  if (c > kSlerpLinearCos) return nlerp(a, b, t);
  const float theta = std::acos(c);
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return Quat{wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z}
      .normalized();
}

Quat Quat::nlerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (dot(a, b) < 0) b = -b;
  const float u = 1.0f - t;
  return Quat{u * a.w + t * b.w, u * a.x + t * b.x, u * a.y + t * b.y, u * a.z + t * b.z}
      .normalized();
}

float Quat::angle(Quat a, Quat b) {
  // Relative turn d = a^-1 * b; its angle is 2 * atan2(|vector part|, |w|), which stays accurate
  // for tiny angles where acos(dot) would not.
  const Quat d = a.inverse() * b.normalized();
  const float v = Vec3{d.x, d.y, d.z}.length();
  return 2.0f * std::atan2(v, std::abs(d.w)) * kRadToDeg;
}

bool Quat::approxEqual(Quat a, Quat b, float eps) {
  const auto near = [eps](Quat p, Quat q) {
    return std::abs(p.w - q.w) <= eps && std::abs(p.x - q.x) <= eps && std::abs(p.y - q.y) <= eps &&
           std::abs(p.z - q.z) <= eps;
  };
  return near(a, b) || near(a, -b);
}

Quat Quat::normalized() const {
  const float len = length();
  if (!(len > 0.0f) || !std::isfinite(len)) return identity();
  return {w / len, x / len, y / len, z / len};
}

Quat Quat::inverse() const {
  const Quat n = normalized();
  return {n.w, -n.x, -n.y, -n.z};
}

Vec3 Quat::rotate(Vec3 v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v), with q the vector part; assumes a unit quaternion.
  const Vec3 q{x, y, z};
  const Vec3 t = Vec3::cross(q, v) * 2.0f;
  return v + t * w + Vec3::cross(q, t);
}

Vec3 Quat::toEulerDegrees() const {
  const Quat q = normalized();
  // Entries of the rotation matrix Ry * Rx * Rz that the three angles can be read from.
  const float m12 = 2.0f * (q.y * q.z - q.w * q.x);  // -sin(x)
  const float sinX = std::clamp(-m12, -1.0f, 1.0f);
  const float ex = std::asin(sinX);
  float ey = 0;
  float ez = 0;
  if (std::abs(sinX) < 0.99999f) {
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);         // sin(y) cos(x)
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);  // cos(y) cos(x)
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);         // cos(x) sin(z)
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);  // cos(x) cos(z)
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: y and z turn about the same world axis; put all of it into y.
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);  // cos(y)
    const float m20 = 2.0f * (q.x * q.z - q.w * q.y);         // -sin(y)
    ey = std::atan2(-m20, m00);
  }
  return Vec3{ex, ey, ez} * kRadToDeg;
}

std::ostream& operator<<(std::ostream& os, Vec2 v) {
  return os << "(" << v.x << ", " << v.y << ")";
}

std::ostream& operator<<(std::ostream& os, Vec3 v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

std::ostream& operator<<(std::ostream& os, Quat q) {
  return os << "[" << q.w << ", " << q.x << ", " << q.y << ", " << q.z << "]";
}

}  // namespace nh
