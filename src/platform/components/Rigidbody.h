#pragma once

#include "platform/core/Registry.h"

namespace nh {

// A physics body. Linear drag is the game's brake; velocity in metres per second. The physics
// world reads these fields at every step and writes the velocity back after it.
class Rigidbody : public Component {
 public:
  // The drag law of every physics backend: after the forces of a step of `seconds`, the linear
  // velocity is multiplied by 1 / (1 + drag x seconds). A drag of 0 or less leaves it as it is.
  static Vec3 dampedVelocity(Vec3 velocity, float drag, double seconds) {
    if (drag <= 0 || seconds <= 0) return velocity;
    return velocity * static_cast<float>(1.0 / (1.0 + static_cast<double>(drag) * seconds));
  }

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
