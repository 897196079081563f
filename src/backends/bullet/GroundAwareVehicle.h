#pragma once

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace nh {

class WheelRaycaster;

// Bullet's raycast vehicle on ground that may move. Bullet's own vehicle counts every wheel as
// standing on one fixed body: its dampers take the chassis velocity alone, so on a platform
// rising at lift speed they read the climb as the springs opening and hold the chassis back
// until the wheels leave the deck (a trailer lost contact on the parking lift), and its tyre
// friction holds against the world, not against the deck. Here each wheel stands on the body its
// ray landed on, and its spring speed is measured against that body's motion at the contact.
class GroundAwareVehicle : public btRaycastVehicle {
 public:
  GroundAwareVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, WheelRaycaster& rays);

  void updateVehicle(btScalar step) override;

 private:
  // The wheel's ground made the body under it, and its spring speed taken relative to it.
  void standOnHit(btWheelInfo& wheel);

  WheelRaycaster& rays_;
};

// m/s: the mean velocity, at their contacts, of the bodies under a vehicle's grounded wheels (0
// on static ground or in the air).
btVector3 groundVelocity(const btRaycastVehicle& v);

}  // namespace nh
