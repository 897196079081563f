#pragma once

namespace nh {

class Component;
class Scene;

// A part of the engine that keeps its own view of the scene's components: physics, audio,
// rendering, UI. The engine calls these hooks from the one place where it runs the behaviours'
// lifecycle steps, for every kind of component (behaviours too), so a system keeps lists of the
// types it cares about and never walks the tree each frame.
//
// For each component, in the order they happen:
//   componentAdded        it has joined a running scene (loaded, made by code, or attached);
//                         it may still be disabled or on an inactive object
//   componentActivated    it is now enabled and its object active in hierarchy
//   componentDeactivated  it no longer is (disabled, object or an ancestor deactivated, about to
//                         be destroyed, or its scene is ending)
//   componentDestroyed    its object is destroyed or its scene ends; the component's memory
//                         stays valid until the end of that scene, but the system must forget it
//   sceneEnded            after every component of that scene has had its destroyed hook
//
// Activated and deactivated alternate, starting with activated; a component deactivated when it
// is destroyed gets componentDeactivated first. Hooks may run in the middle of any step (a
// behaviour activating an object), so a system only records what changed and acts on it at its
// own point of the frame (a physics step, the audio update, a render).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  EngineSystem() = default;
  EngineSystem(const EngineSystem&) = delete;
  EngineSystem& operator=(const EngineSystem&) = delete;

  virtual void componentAdded(Component& /*component*/) {}
  virtual void componentActivated(Component& /*component*/) {}
  virtual void componentDeactivated(Component& /*component*/) {}
  virtual void componentDestroyed(Component& /*component*/) {}
  virtual void sceneEnded(Scene& /*scene*/) {}
};

}  // namespace nh
