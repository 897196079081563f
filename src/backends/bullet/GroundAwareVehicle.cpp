#include "backends/bullet/GroundAwareVehicle.h"

#include <btBulletDynamicsCommon.h>

#include "backends/bullet/WheelRaycaster.h"

namespace nh {

GroundAwareVehicle::GroundAwareVehicle(const btVehicleTuning& tuning, btRigidBody* chassis,
                                       WheelRaycaster& rays)
    : btRaycastVehicle(tuning, chassis, &rays), rays_(rays) {}

void GroundAwareVehicle::standOnHit(btWheelInfo& wheel) {
  btWheelInfo::RaycastInfo& ray = wheel.m_raycastInfo;
  if (!ray.m_isInContact || !rays_.lastHit()) return;
  ray.m_groundObject = rays_.lastHit();
  // Bullet leaves the speed at 0 for a wheel that meets the ground nearly side-on (its contact
  // factor then stays at 10): there is no spring speed to correct.
  if (wheel.m_suspensionRelativeVelocity == 0 && wheel.m_clippedInvContactDotSuspension >= 10)
    return;
  const auto* ground = static_cast<const btRigidBody*>(ray.m_groundObject);
  const btVector3 groundVel =
      ground->getVelocityInLocalPoint(ray.m_contactPointWS - ground->getCenterOfMassPosition());
  // m/s along the contact normal, scaled like Bullet's own speed into suspension travel.
  wheel.m_suspensionRelativeVelocity -=
      ray.m_contactNormalWS.dot(groundVel) * wheel.m_clippedInvContactDotSuspension;
}

// Bullet's step (the same order: wheel poses, rays, springs, spring impulses, friction, wheel
// spin) with the ground's motion taken out of each spring's speed between the rays and the
// springs.
void GroundAwareVehicle::updateVehicle(btScalar step) {
  for (int i = 0; i < getNumWheels(); ++i) updateWheelTransform(i, false);
  for (int i = 0; i < getNumWheels(); ++i) {
    rayCast(m_wheelInfo[i]);
    standOnHit(m_wheelInfo[i]);
  }
  updateSuspension(step);
  btRigidBody* chassis = getRigidBody();
  for (int i = 0; i < getNumWheels(); ++i) {
    btWheelInfo& wheel = m_wheelInfo[i];
    const btScalar force = btMin(wheel.m_wheelsSuspensionForce, wheel.m_maxSuspensionForce);
    const btVector3 impulse = wheel.m_raycastInfo.m_contactNormalWS * force * step;
    chassis->applyImpulse(
        impulse, wheel.m_raycastInfo.m_contactPointWS - chassis->getCenterOfMassPosition());
  }
  updateFriction(step);
  const btVector3 forward = getForwardVector();
  for (int i = 0; i < getNumWheels(); ++i) {
    btWheelInfo& wheel = m_wheelInfo[i];
    if (wheel.m_raycastInfo.m_isInContact) {
      const btVector3 vel = chassis->getVelocityInLocalPoint(wheel.m_raycastInfo.m_hardPointWS -
                                                             chassis->getCenterOfMassPosition());
      const btVector3& n = wheel.m_raycastInfo.m_contactNormalWS;
      const btVector3 along = forward - n * forward.dot(n);
      wheel.m_deltaRotation = along.dot(vel) * step / wheel.m_wheelsRadius;
    }
    wheel.m_rotation += wheel.m_deltaRotation;
    wheel.m_deltaRotation *= btScalar(0.99);  // a lifted wheel spins down
  }
}

btVector3 groundVelocity(const btRaycastVehicle& v) {
  btVector3 sum(0, 0, 0);
  int n = 0;
  for (int i = 0; i < v.getNumWheels(); ++i) {
    const btWheelInfo::RaycastInfo& ray = v.getWheelInfo(i).m_raycastInfo;
    if (!ray.m_isInContact || !ray.m_groundObject) continue;
    const auto* under = static_cast<const btRigidBody*>(ray.m_groundObject);
    sum += under->getVelocityInLocalPoint(ray.m_contactPointWS - under->getCenterOfMassPosition());
    ++n;
  }
  return n > 0 ? sum / btScalar(n) : sum;
}

}  // namespace nh
