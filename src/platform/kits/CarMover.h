#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

class Rigidbody;

// The traffic kit's car mover: drives its car from accelerate, foot brake, hand brake and steering
// (each -1..1). A simple headless model until the physics engine lands.
class CarMover : public Behaviour {
 public:
  float maxSpeed = 15;     // m/s
  float acceleration = 4;  // m/s^2 at full throttle
  float turnRate = 45;     // degrees per second at full lock and speed

  void move(float accelerate, float footBrake, float handBrake, float steering);

  float lastAccelerate = 0, lastFootBrake = 0, lastHandBrake = 0, lastSteering = 0;
  int moves = 0;
  float speed = 0;  // m/s along the car's forward axis

  void physicsStep() override;

  static void describe(ClassBuilder<CarMover>& c) {
    c.field("maxSpeed", &CarMover::maxSpeed)
        .field("acceleration", &CarMover::acceleration)
        .field("turnRate", &CarMover::turnRate);
  }
};

}  // namespace nh
