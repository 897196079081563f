#pragma once

#include <btBulletDynamicsCommon.h>

#include "backends/bullet/CollisionGroups.h"

namespace nh {

// A volume never pairs with its own body (a walker's capsule inside its own zone): that pair
// would cost a penetration search every substep and is never reported anyway. A volume's user
// pointer holds its own body's collision object.
struct OwnVolumeFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if ((p0->m_collisionFilterGroup & collision::kSensor) && a->getUserPointer() == b) return false;
    if ((p1->m_collisionFilterGroup & collision::kSensor) && b->getUserPointer() == a) return false;
    return true;
  }
};

}  // namespace nh
