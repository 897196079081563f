#pragma once

namespace nh {

// What the sound output hears of the current truck in one frame, gathered on the engine's side
// (Engine::vehicleSound) so a mixer never reads the vehicle kit: its engine loop, indicator relay,
// crash and air brakes come from these alone.
struct VehicleSound {
  // The same for one truck while it lives, so the mixer can tell a new truck (which starts with
  // no history); nullptr when there is no current truck, or it is disabled or inactive.
  const void* id = nullptr;
  bool engineRunning = false;
  float speedKmh = 0;       // km/h, forward or back
  float throttle = 0;       // 0..1: the "Vertical" axis pushed forward
  bool indicating = false;  // either indicator, or both, is on
  // The change of the truck's speed (m/s) from contacts in the last step, where the physics
  // reports them (PhysicsWorld::impactSpeed); 0 otherwise or for a truck without a body.
  float impactSpeed = 0;

  bool present() const { return id != nullptr; }
};

}  // namespace nh
