#pragma once

// What the world tests measure in a scene: headings and distances on the ground, a route to
// follow, box colliders in world space, and the fail volumes a rig touches. Shared by the level
// drives and the route checks.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/PhysicsWorld.h"
#include "platform/components/Collider.h"
#include "platform/core/SceneObject.h"

namespace nh::world_test {

// Degrees from +Z toward +X of a direction on the ground.
inline float heading(Vec3 v) {
  return std::atan2(v.x, v.z) * (180 / 3.14159265f);
}

// Metres between two points, seen from above.
inline float flatDistance(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// The route with a point every metre, so a driver can aim a fixed distance ahead.
inline std::vector<Vec3> dense(const std::vector<Vec3>& pts) {
  std::vector<Vec3> out{pts.front()};
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const int n = std::max(1, static_cast<int>(std::ceil(flatDistance(pts[i - 1], pts[i]))));
    for (int k = 1; k <= n; ++k) {
      out.push_back(pts[i - 1] + (pts[i] - pts[i - 1]) * (static_cast<float>(k) / n));
    }
  }
  return out;
}

// Where a driver on a dense route looks: `off`, the degrees to turn toward the point `lookAhead`
// metres on, and `bend`, how many degrees the way turns from there to `farAhead` metres on.
struct Aim {
  float off = 0;
  float bend = 0;
};

// Moves `at` (the nearest point so far) on while the next points come nearer, then aims.
inline Aim aimAlong(const std::vector<Vec3>& way, std::size_t& at, const SceneObject& truck,
                    std::size_t lookAhead, std::size_t farAhead) {
  const Vec3 p = truck.position();
  for (std::size_t k = at; k < std::min(way.size(), at + 30); ++k) {
    if (flatDistance(way[k], p) < flatDistance(way[at], p)) at = k;
  }
  const std::size_t aim = std::min(way.size() - 1, at + lookAhead);
  const std::size_t far = std::min(way.size() - 1, at + farAhead);
  Vec3 to = way[aim] - p;
  to.y = 0;
  if (to.length() < 2) to = truck.forward();  // past the end: straight on
  Aim out;
  out.off = std::remainder(heading(to) - heading(truck.forward()), 360.0f);
  Vec3 a = way[aim] - way[at], b = way[far] - way[aim];
  a.y = b.y = 0;
  if (a.length() > 1 && b.length() > 1) {
    out.bend = std::fabs(std::remainder(heading(b) - heading(a), 360.0f));
  }
  return out;
}

// A box collider in world space.
struct Box {
  const SceneObject* object;
  Vec3 centre;
  Quat rotation;
  Vec3 half;

  Vec3 local(Vec3 p) const { return rotation.inverse().rotate(p - centre); }
  // Whether `p` lies inside, the box grown by `grow` on each side.
  bool contains(Vec3 p, Vec3 grow = {}) const {
    const Vec3 l = local(p);
    return std::fabs(l.x) <= half.x + grow.x && std::fabs(l.y) <= half.y + grow.y &&
           std::fabs(l.z) <= half.z + grow.z;
  }
};

// The object's scale times its parents', as the physics sizes its colliders.
inline Vec3 worldScale(const SceneObject& o) {
  const Vec3 s = o.worldScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

inline Box worldBox(const SceneObject& o, const BoxCollider& b) {
  const Vec3 s = worldScale(o);
  const Vec3 c{b.center.x * s.x, b.center.y * s.y, b.center.z * s.z};
  return {&o, o.position() + o.rotation().rotate(c), o.rotation(),
          Vec3{b.size.x * s.x, b.size.y * s.y, b.size.z * s.z} * 0.5f};
}

// The paths of the "Fail" volumes that a collider of `a` or `b` (or of their children) overlaps
// after the last physics step.
inline std::vector<std::string> failsTouching(const PhysicsWorld& physics, const SceneObject& a,
                                              const SceneObject& b) {
  std::vector<std::string> hit;
  for (const ColliderPair& p : physics.overlaps()) {
    const SceneObject* volume = p.volume->object();
    const SceneObject* other = p.other->object();
    if (!volume->compareTag("Fail")) std::swap(volume, other);
    if (!volume->compareTag("Fail")) continue;
    for (const SceneObject* o = other; o; o = o->parent()) {
      if (o == &a || o == &b) hit.push_back(volume->path());
    }
  }
  return hit;
}

}  // namespace nh::world_test
