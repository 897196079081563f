#pragma once

#include "platform/core/Registry.h"

namespace nh {

// A physics body. Linear drag is the game's brake; velocity in metres per second.
class Rigidbody : public Component {
 public:
  float drag = 0.01f;
  float mass = 1000;  // kg
  bool isKinematic = false;
  Vec3 velocity;

  static void describe(ClassBuilder<Rigidbody>& c) {
    c.field("drag", &Rigidbody::drag)
        .field("mass", &Rigidbody::mass)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("velocity", &Rigidbody::velocity);
  }
};

}  // namespace nh
