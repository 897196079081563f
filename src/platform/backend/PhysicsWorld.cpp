/*
 * Finds a collider's body by walking from its own object up through the parents; the nearest
 * Rigidbody wins, null meaning static.
 */
#include "platform/backend/PhysicsWorld.h"

#include "platform/components/Collider.h"
#include "platform/components/Rigidbody.h"
#include "platform/core/SceneObject.h"

namespace nh {

Rigidbody* PhysicsWorld::owningBody(const Collider& collider) {
  for (const SceneObject* o = collider.object(); o; o = o->parent()) {
    if (auto* body = o->get<Rigidbody>()) return body;
  }
  return nullptr;
}

}  // namespace nh
