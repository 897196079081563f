#include "backends/bullet/WheelRaycaster.h"

#include <btBulletDynamicsCommon.h>

namespace nh {

namespace {
struct WheelRayResult : btCollisionWorld::ClosestRayResultCallback {
  WheelRayResult(const btVector3& from, const btVector3& to, const btCollisionObject& self,
                 const btCollisionObject* coupled)
      : ClosestRayResultCallback(from, to), self_(self), coupled_(coupled) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == &self_ || o == coupled_) return false;
    return o->hasContactResponse();
  }

  const btCollisionObject& self_;
  const btCollisionObject* coupled_;
};
}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                              btVehicleRaycasterResult& result) {
  WheelRayResult ray(from, to, self_, coupled_);
  ray.m_collisionFilterGroup = group_;
  ray.m_collisionFilterMask = mask_;
  world_.rayTest(from, to, ray);
  if (!ray.hasHit()) return nullptr;
  const btRigidBody* body = btRigidBody::upcast(ray.m_collisionObject);
  if (!body) return nullptr;  // only bodies carry wheels (static ground is a fixed body too)
  result.m_hitPointInWorld = ray.m_hitPointWorld;
  result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
  result.m_distFraction = ray.m_closestHitFraction;
  return const_cast<btRigidBody*>(body);
}

}  // namespace nh
