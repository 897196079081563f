#pragma once

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

class btDynamicsWorld;
class btCollisionObject;
class btRigidBody;

namespace nh {

// The wheel rays of one vehicle. Unlike Bullet's default raycaster it skips trigger volumes (a
// wheel inside a finish volume still stands on the road), the vehicle's own body and the body it
// is coupled to (a truck's rays never land on its own trailer).
class WheelRaycaster : public btVehicleRaycaster {
 public:
  // `group` and `mask`: the collision filter of the rays (they hit what a dynamic body hits).
  WheelRaycaster(btDynamicsWorld& world, const btCollisionObject& self, int group, int mask)
      : world_(world), self_(self), group_(group), mask_(mask) {}

  void setCoupled(const btCollisionObject* coupled) { coupled_ = coupled; }
  // The body the last ray landed on, or null when it hit nothing.
  btRigidBody* lastHit() const { return lastHit_; }
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override;

 private:
  btDynamicsWorld& world_;
  const btCollisionObject& self_;
  const btCollisionObject* coupled_ = nullptr;
  btRigidBody* lastHit_ = nullptr;
  int group_;
  int mask_;
};

}  // namespace nh
