#pragma once

#include "platform/components/Collider.h"

namespace nh {

// An upright capsule (along the object's Y axis): walkers.
class CapsuleCollider : public Collider {
 public:
  Vec3 center;
  float radius = 0.3f;  // metres
  float height = 1.8f;  // metres, end to end, caps included

  static void describe(ClassBuilder<CapsuleCollider>& c) {
    c.field("isTrigger", &CapsuleCollider::isTrigger)
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .check([](const CapsuleCollider& k, const FaultReport& fault) {
          if (!(k.radius > 0)) {
            fault("radius", "must be above 0 m");
          } else if (!(k.height >= 2 * k.radius)) {
            fault("height", "must be at least twice the radius (" + formatFloat(2 * k.radius) +
                                " m), caps included");
          }
        });
  }
};

}  // namespace nh
