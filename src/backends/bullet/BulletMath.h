/*
 * Converts vectors, rotations and poses between the engine and Bullet, and reads an object's world
 * pose and scale for building shapes.
 */
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

// Conversions between the engine's vectors and poses and Bullet's.
namespace nh::bulletmath {

inline btVector3 bt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion bt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Vec3 nhv(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
// The engine's quaternion takes w first, Bullet's takes it last.
inline Quat nhq(const btQuaternion& q) {
  return Quat{q.w(), q.x(), q.y(), q.z()}.normalized();
}
inline btTransform worldOf(const SceneObject& o) {
  return btTransform(bt(o.rotation()), bt(o.position()));
}
// Mirrored objects have negative scales, but a shape needs sizes: (-2, 1, 1) gives (2, 1, 1).
inline Vec3 worldScale(const SceneObject& o) {
  const Vec3 s = o.worldScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}
inline bool finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace nh::bulletmath
