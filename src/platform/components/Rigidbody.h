#pragma once

#include <cmath>

#include "platform/core/Registry.h"

namespace nh {

// A physics body. Colliders on its object and on descendants that have no nearer body of their
// own make up its shape. Linear drag is the game's brake: after the forces of every physics step
// the linear velocity is multiplied by 1 / (1 + drag x 0.02 s).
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
  // Moved by its transform (animation, a lift, a traffic mover), pushing dynamic bodies and never
  // pushed by them.
  bool isKinematic = false;
  // Metres per second. The physics world writes it after every step; a value written by the game
  // or the console is given to the body before the next step.
  Vec3 velocity;
  Vec3 angularVelocity;  // radians per second, world axes
  Vec3 centerOfMass;     // local offset from the object's origin, metres
  // Set by the kit that moves the object (a traffic car's mover, a walker's follower): the body
  // is kinematic in every physics world, whatever isKinematic says (for a traffic car that flag
  // is the game's "frozen" switch, which its mover obeys). Not a scene field.
  bool movedByKit = false;

  // Bounds of the values a scene may give (a truck drives at up to about 30 m/s, its centre of
  // mass lies a metre or two from its origin).
  static constexpr float kMaxSpeed = 1000;        // m/s, each axis
  static constexpr float kMaxSpin = 100;          // radians per second, each axis
  static constexpr float kMaxCenterOffset = 100;  // metres, each axis
  static bool within(Vec3 v, float bound) {
    return std::fabs(v.x) <= bound && std::fabs(v.y) <= bound && std::fabs(v.z) <= bound;
  }

  static void describe(ClassBuilder<Rigidbody>& c) {
    c.field("drag", &Rigidbody::drag)
        .field("mass", &Rigidbody::mass)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("velocity", &Rigidbody::velocity)
        .field("angularVelocity", &Rigidbody::angularVelocity)
        .field("centerOfMass", &Rigidbody::centerOfMass)
        .check([](const Rigidbody& b, const FaultReport& fault) {
          if (!(b.mass > 0)) fault("mass", "must be above 0 kg");
          if (!(b.drag >= 0)) fault("drag", "must be 0 or more");
          // Beyond these the physics world loses the body at its first step.
          if (!within(b.velocity, kMaxSpeed))
            fault("velocity", "each axis must be from -1000 to 1000 m/s");
          if (!within(b.angularVelocity, kMaxSpin))
            fault("angularVelocity", "each axis must be from -100 to 100 radians per second");
          if (!within(b.centerOfMass, kMaxCenterOffset))
            fault("centerOfMass", "each axis must be from -100 to 100 m");
        });
  }
};

}  // namespace nh
