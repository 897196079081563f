#pragma once

#include <cstddef>
#include <vector>

#include "platform/components/AudioSource.h"
#include "platform/components/Rigidbody.h"
#include "platform/core/SceneObject.h"

// Guarded access to editor-filled references for the mission scene's behaviours: an index beyond
// an array, a missing element, child or component is a fault of the scene data and is skipped.
namespace nh::safe {

template <class T>
T* at(const std::vector<T*>& v, int i) {
  return (i >= 0 && static_cast<std::size_t>(i) < v.size()) ? v[static_cast<std::size_t>(i)]
                                                            : nullptr;
}

inline void setActive(SceneObject* o, bool active) {
  if (o) o->setActive(active);
}

inline SceneObject* child(SceneObject* o, int i) {
  return (o && i >= 0) ? o->child(static_cast<std::size_t>(i)) : nullptr;
}

template <class C>
C* component(SceneObject* o) {
  return o ? o->get<C>() : nullptr;
}

// Enables or disables the first component of kind C on `o`.
template <class C>
void setEnabled(SceneObject* o, bool enabled) {
  if (C* c = component<C>(o)) c->setEnabled(enabled);
}

template <class C>
void setEnabled(C* c, bool enabled) {
  if (c) c->setEnabled(enabled);
}

inline void play(AudioSource* s) {
  if (s) s->play();
}

inline void stop(AudioSource* s) {
  if (s) s->stop();
}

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
