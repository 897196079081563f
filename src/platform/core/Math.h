#pragma once

#include <cmath>
#include <iosfwd>

namespace nh {

// Small 3D math for transforms. World axes are left-handed: +X right, +Y up, +Z forward, so
// cross(right, up) == forward. Distances are in metres, angles in degrees unless a name says
// otherwise.

struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  // Shorter than this (metres) a vector has no usable direction and normalizes to zero.
  static constexpr float kDirectionEpsilon = 1e-6f;

  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  constexpr Vec3& operator*=(float s) { return *this = *this * s; }
  constexpr Vec3& operator/=(float s) { return *this = *this / s; }
  constexpr bool operator==(const Vec3&) const = default;

  static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // t is not clamped, so t outside 0..1 extrapolates along the line.
  static constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  static float distance(Vec3 a, Vec3 b) { return (b - a).length(); }

  constexpr float dot(Vec3 o) const { return dot(*this, o); }
  constexpr Vec3 cross(Vec3 o) const { return cross(*this, o); }
  constexpr float lengthSquared() const { return dot(*this, *this); }
  float length() const { return std::sqrt(lengthSquared()); }
  // Unit vector along this one; the zero vector (and anything shorter than kDirectionEpsilon)
  // stays zero rather than turning into NaN.
  Vec3 normalized() const {
    const float len = length();
    return len > kDirectionEpsilon ? *this / len : Vec3{};
  }
};

constexpr Vec3 operator*(float s, Vec3 v) {
  return v * s;
}
constexpr float dot(Vec3 a, Vec3 b) {
  return Vec3::dot(a, b);
}
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return Vec3::cross(a, b);
}
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
  return Vec3::lerp(a, b, t);
}
inline float length(Vec3 v) {
  return v.length();
}
inline Vec3 normalized(Vec3 v) {
  return v.normalized();
}
inline float distance(Vec3 a, Vec3 b) {
  return Vec3::distance(a, b);
}

// Rotation quaternion (w is the scalar part). Angle convention, matching the left-handed axes:
// with the left thumb along the axis, the fingers curl the way a positive angle turns; seen from
// the axis tip looking back at the origin, a positive angle turns clockwise. So +90 about +Y
// turns forward (+Z) into right (+X) — a yaw to the right — +90 about +X pitches forward down to
// -Y, and +90 about +Z rolls right (+X) up to +Y.
struct Quat {
  float w = 1, x = 0, y = 0, z = 0;

  static constexpr Quat identity() { return {}; }
  // A zero axis gives the identity. The axis need not be unit length.
  static Quat fromAxisAngle(Vec3 axis, float degrees);
  // Turns by degZ about +Z first, then degX about +X, then degY about +Y (all world axes), i.e.
  // fromAxisAngle(up, degY) * fromAxisAngle(right, degX) * fromAxisAngle(forward, degZ).
  static Quat fromEuler(float degX, float degY, float degZ);
  static Quat fromEuler(Vec3 degrees) { return fromEuler(degrees.x, degrees.y, degrees.z); }
  // Shortest turn that carries the direction `from` onto `to`. Zero input gives the identity;
  // opposite directions turn 180 degrees about an axis perpendicular to `from`.
  static Quat fromToRotation(Vec3 from, Vec3 to);
  // Rotation whose +Z axis points along `forward` and whose +Y axis is as close to `up` as
  // possible. Zero forward gives the identity. When forward is parallel to up (or up is zero) no
  // roll is defined, and the shortest turn from +Z onto forward is used instead.
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

  static constexpr float dot(Quat a, Quat b) {
    return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  }
  // Spherical interpolation along the shorter arc; t is clamped to 0..1.
  static Quat slerp(Quat a, Quat b, float t);
  // Normalized component-wise interpolation along the shorter arc; t is clamped to 0..1. Cheaper
  // than slerp, but its angular speed is not constant.
  static Quat nlerp(Quat a, Quat b, float t);
  static Quat lerp(Quat a, Quat b, float t) { return nlerp(a, b, t); }
  // Angle in degrees (0..180) of the turn that carries a onto b.
  static float angle(Quat a, Quat b);
  // True when a and b are the same rotation within eps per component; q and -q are equal.
  static bool approxEqual(Quat a, Quat b, float eps = 1e-5f);

  float length() const { return std::sqrt(dot(*this, *this)); }
  // Unit quaternion; a zero (or non-finite length) quaternion becomes the identity.
  Quat normalized() const;
  // Conjugate of the normalized quaternion: the opposite rotation.
  Quat inverse() const;
  Vec3 rotate(Vec3 v) const;
  // Euler angles in degrees such that fromEuler(result) gives this rotation: x in -90..90, y and
  // z in -180..180. Near x = ±90 (gimbal lock) z is reported as 0 and the turn goes into y.
  Vec3 toEulerDegrees() const;

  // (a * b) turns by b first, then by a.
  constexpr Quat operator*(Quat b) const {
    return {w * b.w - x * b.x - y * b.y - z * b.z, w * b.x + x * b.w + y * b.z - z * b.y,
            w * b.y - x * b.z + y * b.w + z * b.x, w * b.z + x * b.y - y * b.x + z * b.w};
  }
  Vec3 operator*(Vec3 v) const { return rotate(v); }
  constexpr Quat operator-() const { return {-w, -x, -y, -z}; }
  constexpr Quat& operator*=(Quat b) { return *this = *this * b; }
  // Exact component comparison; use approxEqual for "same rotation".
  constexpr bool operator==(const Quat&) const = default;
};

constexpr float dot(Quat a, Quat b) {
  return Quat::dot(a, b);
}
inline Quat slerp(Quat a, Quat b, float t) {
  return Quat::slerp(a, b, t);
}
inline Quat nlerp(Quat a, Quat b, float t) {
  return Quat::nlerp(a, b, t);
}
inline Quat lerp(Quat a, Quat b, float t) {
  return Quat::lerp(a, b, t);
}
inline float angle(Quat a, Quat b) {
  return Quat::angle(a, b);
}
inline bool approxEqual(Quat a, Quat b, float eps = 1e-5f) {
  return Quat::approxEqual(a, b, eps);
}

// Text forms for logs and test failure messages: "(x, y, z)" and "[w, x, y, z]".
std::ostream& operator<<(std::ostream& os, Vec2 v);
std::ostream& operator<<(std::ostream& os, Vec3 v);
std::ostream& operator<<(std::ostream& os, Quat q);

}  // namespace nh
