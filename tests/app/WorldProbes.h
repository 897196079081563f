#pragma once

// What the world tests measure in a scene: headings on the ground, box colliders in world space,
// and the fail volumes a rig touches. Shared by the level drives and the route checks.

#include <cmath>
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
