#pragma once

namespace nh::collision {

// Collision groups: static ground meets dynamic bodies; kinematic bodies (traffic, walkers, lifts)
// push dynamic ones; trigger volumes see dynamic and kinematic bodies, never the ground.
constexpr int kStatic = 1 << 6;
constexpr int kDynamic = 1 << 7;
constexpr int kKinematic = 1 << 8;
constexpr int kSensor = 1 << 9;
constexpr int kStaticMask = kDynamic;
constexpr int kDynamicMask = kStatic | kDynamic | kKinematic | kSensor;
constexpr int kKinematicMask = kDynamic | kSensor;
constexpr int kSensorMask = kDynamic | kKinematic;
constexpr int kWheelRayMask = kStatic | kDynamic | kKinematic;

}  // namespace nh::collision
