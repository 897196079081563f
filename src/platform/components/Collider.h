#pragma once

#include "platform/core/Registry.h"

namespace nh {

// A collision shape. Trigger volumes (isTrigger) report enter, stay and exit to the behaviours of
// both objects; disabled colliders and inactive objects report nothing.
class Collider : public Component {
 public:
  bool isTrigger = false;
};

class BoxCollider : public Collider {
 public:
  Vec3 center;
  Vec3 size{1, 1, 1};  // metres

  static void describe(ClassBuilder<BoxCollider>& c) {
    c.field("isTrigger", &BoxCollider::isTrigger)
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size)
        .check([](const BoxCollider& b, const FaultReport& fault) {
          if (!(b.size.x > 0 && b.size.y > 0 && b.size.z > 0))
            fault("size", "every side must be above 0 m");
        });
  }
};

}  // namespace nh
