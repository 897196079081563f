#include "platform/kits/TruckModel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nh {

namespace {
// Prices match the garage scene's `VehiclePrice`; each dearer truck has more power per tonne and
// a higher top speed. Every kingpin sits 1.6 m behind the origin, over or just ahead of the rear
// axle, so one trailer couples to any truck 11 m ahead of it.
// clang-format off
constexpr std::array<TruckModel, 5> kTrucks{{
    // name, price, mass kg, power W, drive N, top km/h, lock deg, grip, brake m/s^2,
    // wheelbase, track, wheel radius, front axle z; cab, frame, centre of mass, kingpin
    {"City Hauler", 0, 7000, 120000, 11200, 78, 37, 1.2f, 6.0f, 4.0f, 2.0f, 0.5f, 2.4f,
     {0, 1.5f, 2.2f}, {2.4f, 2.4f, 3.4f}, {0, 0.45f, -0.9f}, {2.2f, 0.5f, 4.0f},
     {0, 0.5f, 0.4f}, {0, 1.0f, -1.6f}},
    {"Night Runner", 2000, 7500, 135000, 12400, 84, 37, 1.25f, 6.2f, 4.0f, 2.0f, 0.5f, 2.4f,
     {0, 1.5f, 2.2f}, {2.4f, 2.4f, 3.4f}, {0, 0.45f, -0.9f}, {2.2f, 0.5f, 4.0f},
     {0, 0.5f, 0.4f}, {0, 1.0f, -1.6f}},
    {"Long Liner", 5000, 8000, 150000, 13600, 90, 36, 1.3f, 6.4f, 4.2f, 2.1f, 0.52f, 2.5f,
     {0, 1.5f, 2.2f}, {2.5f, 2.4f, 3.4f}, {0, 0.45f, -0.9f}, {2.2f, 0.5f, 4.0f},
     {0, 0.5f, 0.4f}, {0, 1.0f, -1.6f}},
    {"Heavy Mover", 9000, 8500, 165000, 14900, 96, 36, 1.35f, 6.6f, 4.2f, 2.1f, 0.52f, 2.5f,
     {0, 1.5f, 2.2f}, {2.5f, 2.4f, 3.4f}, {0, 0.45f, -0.9f}, {2.2f, 0.5f, 4.0f},
     {0, 0.5f, 0.4f}, {0, 1.0f, -1.6f}},
    {"Road King", 15000, 9000, 180000, 16200, 104, 35, 1.4f, 6.8f, 4.4f, 2.2f, 0.54f, 2.6f,
     {0, 1.5f, 2.2f}, {2.6f, 2.4f, 3.4f}, {0, 0.45f, -0.9f}, {2.2f, 0.5f, 4.0f},
     {0, 0.5f, 0.4f}, {0, 1.0f, -1.6f}},
}};
// clang-format on
}  // namespace

std::span<const TruckModel> TruckModel::all() {
  return kTrucks;
}

const TruckModel& TruckModel::at(int index) {
  if (index < 0 || index >= static_cast<int>(kTrucks.size())) return kTrucks[0];
  return kTrucks[static_cast<std::size_t>(index)];
}

float TruckModel::hubHeight(float radius, int wheels, float rideHeight, float rest,
                            float stiffness) {
  return VehicleDefinition::hubHeight(radius, wheels, rideHeight, rest, stiffness);
}

VehicleDefinition TruckModel::vehicle() const {
  VehicleDefinition d;
  d.wheelRadius = wheelRadius;
  d.grip = grip;
  d.brakeDecel = brakeDecel;
  const float y = hubHeight(wheelRadius, 4);
  const float x = track / 2;
  const float front = frontAxleZ, back = frontAxleZ - wheelbase;
  d.hubs = {{-x, y, front}, {x, y, front}, {-x, y, back}, {x, y, back}};
  d.steeredWheels = 2;
  d.powered = true;
  return d;
}

float TruckModel::steeringAt(float speedKmh) const {
  return steeringLock / (1 + std::fabs(speedKmh) / 15);
}

float TruckModel::driveForce(float speed) const {
  const float top = topSpeedKmh / 3.6f;
  if (speed >= top) return 0;
  // A crawler gear: up to 2.5 times the traction limit from a standstill, gone by 3 m/s, so a
  // loaded truck climbs steep ground without launching quickly on the flat.
  const float launch = 1 + 1.5f * std::max(0.0f, 1 - std::max(speed, 0.0f) / 3);
  const float v = std::max(speed, 0.5f);
  const float r = speed / top;
  const float falloff = 1 - r * r * r * r;
  return std::min(maxDriveForce * launch, enginePower / v) * std::max(0.0f, falloff);
}

float TruckModel::reverseForce(float speed) const {
  const float top = kReverseTopSpeedKmh / 3.6f;
  const float back = std::max(0.0f, -speed);
  if (back >= top) return 0;
  const float launch = 1 + 1.5f * std::max(0.0f, 1 - back / 3);  // the crawler gear backwards
  return 0.6f * maxDriveForce * launch * (1 - (back / top) * (back / top));
}

}  // namespace nh
