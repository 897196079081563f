#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/SceneObject.h"

// Guarded access to editor-filled references: an index beyond an array, a missing element, child
// or component is a fault of the scene data and is skipped, never a crash.
namespace nh::safe {

// The element at `i`, or null when `i` is outside the array.
template <class T>
T* at(const std::vector<T*>& v, int i) {
  return (i >= 0 && static_cast<std::size_t>(i) < v.size()) ? v[static_cast<std::size_t>(i)]
                                                            : nullptr;
}

// Switches `o` on or off when it is there.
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

// Plays or stops an audio source when it is there.
template <class S>
void play(S* s) {
  if (s) s->play();
}

template <class S>
void stop(S* s) {
  if (s) s->stop();
}

}  // namespace nh::safe
