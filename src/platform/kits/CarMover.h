#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

class Rigidbody;

// The traffic kit's car mover: drives its car from accelerate, foot brake, hand brake and steering
// (each -1..1). The physics world keeps the car a kinematic body that goes where the mover puts
// it, so a truck bumping into it is stopped and the car is not moved. With a `lane` (a path of
// waypoints) the car steers along it and the steering input is not used. It slows and stops for a
// truck, another car or a walker on its lane ahead, and stands still while its body is frozen
// (the game switches the body's kinematic flag on to freeze a car); it goes on when released.
class CarMover : public Behaviour {
 public:
  float maxSpeed = 15;     // m/s
  float acceleration = 4;  // m/s^2 at full throttle
  float turnRate = 45;     // degrees per second at full lock and speed
  std::vector<SceneObject*> lane;
  bool loop = true;      // back to the first waypoint after the last
  float lookAhead = 14;  // metres: how far ahead the car watches its lane

  void move(float accelerate, float footBrake, float handBrake, float steering);

  float lastAccelerate = 0, lastFootBrake = 0, lastHandBrake = 0, lastSteering = 0;
  int moves = 0;
  float speed = 0;  // m/s along the car's forward axis
  int currentWaypoint() const { return next_; }
  // Metres to the nearest truck, car or walker on the lane ahead; lookAhead when none.
  float clearAhead() const;
  bool frozen() const;

  void wake() override;
  void onDestroy() override;
  void physicsStep() override;

  static void describe(ClassBuilder<CarMover>& c) {
    c.field("maxSpeed", &CarMover::maxSpeed)
        .field("acceleration", &CarMover::acceleration)
        .field("turnRate", &CarMover::turnRate)
        .field("lane", &CarMover::lane)
        .field("loop", &CarMover::loop)
        .field("lookAhead", &CarMover::lookAhead)
        .check([](const CarMover& m, const FaultReport& fault) {
          if (!(m.maxSpeed >= 0)) fault("maxSpeed", "must be 0 m/s or more");
          if (!(m.acceleration >= 0)) fault("acceleration", "must be 0 m/s^2 or more");
          if (!(m.turnRate >= 0)) fault("turnRate", "must be 0 degrees per second or more");
          if (!(m.lookAhead >= 0)) fault("lookAhead", "must be 0 m or more");
          for (std::size_t i = 0; i < m.lane.size(); ++i) {
            if (!m.lane[i])
              fault("lane", "element " + std::to_string(i) + ": a lane point cannot be null");
          }
        });
  }

 private:
  void followLane(float dt);
  Rigidbody* body_ = nullptr;
  int next_ = 0;
};

}  // namespace nh
