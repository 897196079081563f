/*
 * Describes a sphere shape to the class registry and checks its radius at the same time.
 */
#pragma once

#include "platform/components/Collider.h"

namespace nh {

// A ball: walkers' heads, loose props.
class SphereCollider : public Collider {
 public:
  Vec3 center;
  float radius = 0.5f;  // metres

  static void describe(ClassBuilder<SphereCollider>& c) {
    c.field("isTrigger", &SphereCollider::isTrigger)
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius)
        .check([](const SphereCollider& s, const FaultReport& fault) {
          // Written as a negation so that NaN, which fails every comparison, is refused too.
          if (!(s.radius > 0)) fault("radius", "must be above 0 m");
        });
  }
};

}  // namespace nh
