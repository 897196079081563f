#pragma once

#include <cstddef>
#include <span>

#include "platform/backend/VehicleDefinition.h"
#include "platform/core/Math.h"

namespace nh {

// One truck of the garage: how it drives and how it is built. Indexed by the vehicle index (the
// garage's `Vehicle` and `VehiclePrice`, the trucks of both driving scenes); dearer trucks are
// faster and stronger.
struct TruckModel {
  const char* name = "";
  int price = 0;            // coins, as the garage sells it
  float mass = 0;           // kg, the tractor unit alone
  float enginePower = 0;    // watts at the wheels
  float maxDriveForce = 0;  // newtons: the drive's limit once rolling (more in the crawler gear)
  float topSpeedKmh = 0;    // the engine's force falls to zero here
  float steeringLock = 0;   // degrees at a standstill; narrows with speed
  float grip = 0;           // tyre friction slip
  float brakeDecel = 0;     // m/s^2 of the full service brake
  // Body and wheels, local to the truck's origin, which rests `kRideHeight` above the ground.
  float wheelbase = 0;    // metres between the axles
  float track = 0;        // metres between the left and right wheels
  float wheelRadius = 0;  // metres
  float frontAxleZ = 0;   // metres ahead of the origin
  Vec3 cabCenter;         // collision box of the cab, ahead of the kingpin
  Vec3 cabSize;
  Vec3 frameCenter;  // collision box of the low frame under a coupled trailer
  Vec3 frameSize;
  Vec3 centerOfMass;
  Vec3 kingpin;  // over the rear axle, where a trailer couples

  // The truck's origin sits this far above flat ground at rest (metres), so a spawn point 0.5 m
  // over a road puts the wheels on it.
  static constexpr float kRideHeight = VehicleDefinition::kRideHeight;
  // Suspension shared by every truck: unloaded length (metres) and stiffness per unit of mass.
  static constexpr float kSuspensionRest = VehicleDefinition::kSuspensionRest;
  static constexpr float kStiffness = VehicleDefinition::kStiffness;
  static constexpr float kCompressionDamping = VehicleDefinition::kCompressionDamping;
  static constexpr float kRelaxationDamping = VehicleDefinition::kRelaxationDamping;
  static constexpr float kRollInfluence = VehicleDefinition::kRollInfluence;
  static constexpr float kReverseTopSpeedKmh = 15;
  static constexpr float kRollingResistance = VehicleDefinition::kRollingResistance;

  // The table; an index outside it gives truck 0.
  static std::span<const TruckModel> all();
  static const TruckModel& at(int index);
  // Height of the suspension's fixing point above the origin that leaves the truck at rest
  // exactly at kRideHeight with its weight on `wheels` wheels.
  static float hubHeight(float radius, int wheels, float rideHeight = kRideHeight,
                         float rest = kSuspensionRest, float stiffness = kStiffness);
  // The physics world's definition of this truck: four wheels, the front pair steering, the rear
  // pair driven.
  VehicleDefinition vehicle() const;
  // Narrowed steering lock at `speedKmh` (degrees).
  float steeringAt(float speedKmh) const;
  // Engine force at `speed` m/s forward, full throttle (newtons): power-limited, capped by
  // traction, falling to zero at the top speed.
  float driveForce(float speed) const;
  float reverseForce(float speed) const;
};

}  // namespace nh
