#pragma once

#include "platform/components/Rigidbody.h"
#include "platform/core/SceneAccess.h"

namespace nh::safe {

// A traffic car's physics body: the first on the car's own object, else on its nearest ancestor.
inline Rigidbody* carBody(SceneObject* car) {
  for (SceneObject* o = car; o; o = o->parent()) {
    if (auto* body = o->get<Rigidbody>()) return body;
  }
  return nullptr;
}

// Freezing a traffic car holds its body still (kinematic); releasing lets physics move it again.
inline void setCarFrozen(SceneObject* car, bool frozen) {
  if (Rigidbody* body = carBody(car)) body->isKinematic = frozen;
}

}  // namespace nh::safe
