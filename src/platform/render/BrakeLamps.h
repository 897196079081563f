#pragma once

namespace nh {

class SceneObject;
class VehicleController;

// How brightly a drawn object's red lamps glow as brake lights: the driven truck's lamps follow
// its brake level (VehicleDrive::brake), so they light when the brakes bite, the truck held at
// rest included, and stay dark while it reverses or coasts; every other object's stay at rest.
class BrakeLamps {
 public:
  // 0..1, the world shader's brake amount for `object`; `driven` is the truck the player drives
  // (or null).
  static float glow(const VehicleController* driven, const SceneObject& object);
};

}  // namespace nh
