#pragma once

#include <string>

namespace nh {

class Engine;
class SceneObject;
struct ClassInfo;

// Anything attached to a scene object. Components that can be switched on and off use `enabled`;
// what switching means is up to the component (behaviours get their enable/disable steps).
class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject* object() const { return object_; }
  Engine& engine() const { return *engine_; }
  const ClassInfo& classInfo() const { return *class_; }
  const std::string& className() const;

  bool enabled() const { return enabled_; }
  // Engine systems see the change at once (a disabled collider leaves the physics world).
  virtual void setEnabled(bool enabled);

  // True when the component is enabled and its object is active in the hierarchy.
  bool isActiveAndEnabled() const;
  // False until the component is attached to an object (and so to an engine).
  bool attached() const { return engine_ != nullptr; }
  // False for a component made without the registry (it has no class to name operations by).
  bool registered() const { return class_ != nullptr; }

 protected:
  bool enabled_ = true;

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Registry;
  SceneObject* object_ = nullptr;
  Engine* engine_ = nullptr;
  const ClassInfo* class_ = nullptr;
  // What the engine systems have been told: added (and not yet destroyed), and activated.
  bool systemsAdded_ = false;
  bool systemsActive_ = false;
};

}  // namespace nh
