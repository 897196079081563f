#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace nh {

// A vehicle the physics world runs on a body: its wheels, springs, tyres and brakes. The game
// makes one for a truck from its model (TruckModel::vehicle()); the world builds the wheels each
// time it builds the body.
struct VehicleDefinition {
  // Shared by every vehicle of the game. At rest its origin sits kRideHeight metres above flat
  // ground, so a spawn point 0.5 m over a road puts the wheels on it.
  static constexpr float kRideHeight = 0.5f;
  static constexpr float kSuspensionRest = 0.35f;     // metres of unloaded spring
  static constexpr float kStiffness = 30;             // per unit of body mass
  static constexpr float kCompressionDamping = 2.5f;  // of the springs, per unit of mass
  static constexpr float kRelaxationDamping = 3.5f;
  static constexpr float kRollInfluence = 0.2f;
  static constexpr float kRollingResistance = 0.3f;  // m/s^2 of rolling loss of unpowered wheels
  static constexpr float kGravity = 9.81f;           // m/s^2

  // Height of the suspension's fixing point above the origin that leaves the body at rest
  // exactly at `rideHeight` with its weight on `wheels` wheels of `radius` (metres).
  static float hubHeight(float radius, int wheels, float rideHeight = kRideHeight,
                         float rest = kSuspensionRest, float stiffness = kStiffness);

  // Hub of each wheel in the body's object space (metres); the first `steeredWheels` steer.
  std::vector<Vec3> hubs;
  int steeredWheels = 0;
  // The wheels behind the centre of mass take the engine's force (a trailer's take none).
  bool powered = false;
  float wheelRadius = 0.5f;                // metres
  float suspensionRest = kSuspensionRest;  // metres
  float stiffness = kStiffness;
  float grip = 1.2f;     // tyre friction slip
  float brakeDecel = 6;  // m/s^2 of the full service brake
};

// What the driver asks of the wheels for one physics step; the physics world turns it into wheel
// forces on the truck (and mirrors the brakes onto a coupled trailer).
struct VehicleDrive {
  float engineForce = 0;  // newtons, shared by the driven wheels; negative drives backwards
  float brake = 0;        // 0..1 of the model's full service brake
  float handbrake = 0;    // 0..1, rear wheels locked
  float steering = 0;     // degrees, positive to the right
  float rolling = 0;      // m/s^2 of rolling loss, as a light brake
};

// What the physics world measured of the vehicle after its last step.
struct VehicleTelemetry {
  float forwardSpeed = 0;  // m/s along the body's forward axis (negative backwards)
  int groundedWheels = 0;
};

// A vehicle of a physics world. A checked handle: once the vehicle is destroyed its id stays
// dead, even when its slot holds a newer vehicle. The default id names no vehicle.
struct VehicleId {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0: no vehicle
  explicit operator bool() const { return generation != 0; }
  bool operator==(const VehicleId&) const = default;
};

}  // namespace nh
