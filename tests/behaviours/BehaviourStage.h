#pragma once

#include <string>

#include "GameFixture.h"

namespace nh {

// A bare running scene in which a test builds the few objects a small behaviour needs.
class BehaviourStage : public GameFixture {
 protected:
  SceneObject& make(const std::string& name, SceneObject* parent = nullptr) {
    return *engine->createObject(name, parent);
  }
  // Attaches a registered class; a behaviour on an active object wakes at once and starts
  // before the next frame.
  template <class T>
  T& attach(SceneObject& o, const std::string& className) {
    return *static_cast<T*>(o.addComponent(engine->registry().create(className)));
  }
  void frame() { engine->runFrame(); }
};

}  // namespace nh
