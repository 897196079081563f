#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nh {

class Scene;

// An entity of a scene: a name, a tag, an own active flag, a place in the tree, a transform and
// components. Activating and deactivating is the commonest thing the game does; the engine runs
// the behaviours' enable/disable (and first wake/start) steps from here.
class SceneObject {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  SceneObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  // Child by position; nullptr when out of range (callers treat that as a fault of scene data).
  SceneObject* child(std::size_t index) const;
  SceneObject* findChild(std::string_view name) const;
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  SceneObject* addChild(std::unique_ptr<SceneObject> child);
  // Moves this object, with its subtree, under `parent` (null: a root of its scene), after its
  // new siblings; its local transform is kept, as addChild keeps it. Its activity follows the new
  // parent at once (wake, enable and disable steps as for setActive). Refused (false) for a
  // parent in another scene or inside this object's own subtree, and for a destroyed object.
  bool setParent(SceneObject* parent);
  // Its place among its siblings (the scene's roots, for a root).
  std::size_t siblingIndex() const;
  // Moves it to `index` among its siblings; past the end, it goes last.
  void setSiblingIndex(std::size_t index);
  // "/Root/Child/Grandchild"
  std::string path() const;

  // Transform. Rotation is a unit quaternion; positions in world units (metres).
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    ++transformVersion_;
    ++poseVersion_;
  }
  void setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    ++transformVersion_;
    ++poseVersion_;
  }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    ++transformVersion_;
    ++poseVersion_;
  }
  Vec3 position() const { return parent_ ? world().position : localPosition_; }
  // The object's scale times each parent's, from the object up (the order the physics sizes
  // colliders in, so what is drawn from a collider matches it to the bit).
  Vec3 worldScale() const;
  Quat rotation() const { return parent_ ? world().rotation : localRotation_; }
  void setPosition(Vec3 world);
  void setRotation(Quat world);
  Vec3 forward() const { return rotation().rotate(Vec3::forward()); }
  Vec3 up() const { return rotation().rotate(Vec3::up()); }
  // Copies a spawn point onto this object: world position first, then world rotation.
  void placeAt(const SceneObject& spawn);
  // Turns the object so its forward axis points at `target`, keeping `upHint` as up.
  void lookAt(Vec3 target, Vec3 upHint = Vec3::up());
  // Rotates about one of the object's own axes by `degrees`.
  void rotateLocal(Vec3 localAxis, float degrees);

  // Counts the game's writes to this object's transform (every setter above, and a change of
  // parent); a physics backend's write-back (setPoseFromPhysics) leaves it alone, so a backend
  // can tell a teleport from its own motion.
  std::uint64_t transformVersion() const { return transformVersion_; }
  // The sum of the versions of this object and its ancestors: changes whenever the game moves
  // it or anything above it.
  std::uint64_t hierarchyTransformVersion() const;
  // The physics backend's write-back of a body's world pose after a step.
  void setPoseFromPhysics(Vec3 worldPosition, Quat worldRotation);

  // Components.
  template <class T>
  T* get() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAll() const {
    std::vector<T*> all;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) all.push_back(t);
    }
    return all;
  }
  Component* getByClass(std::string_view className) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Attaches a component made by the registry (or a test). Behaviours on an active object of a
  // running scene wake at once.
  Component* addComponent(std::unique_ptr<Component> component);

  // Removed at the end of the current step, with its children.
  void destroy();
  bool destroyed() const { return destroyed_ || pendingDestroy_; }
  // Keeps this (root) object alive across scene loads.
  void surviveSceneLoads();
  bool survivesSceneLoads() const { return survives_; }

  Scene* scene() const { return scene_; }
  Engine& engine() const { return *engine_; }

 private:
  friend class Engine;
  friend class Scene;
  friend class SceneLoader;
  void propagateActive(bool parentActive);
  Vec3 localScaleWorld() const { return parent_ ? world().scale : localScale_; }
  // The world pose of an object with a parent, worked out from the parent's and kept until this
  // object's local pose, its parent or the parent's world pose changes: the same arithmetic as
  // working it out every time, so the same bits, without walking the ancestors for each ask.
  struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;  // localScaleWorld
  };
  const WorldPose& world() const;
  // The list this object is an element of: its parent's children, or its scene's roots.
  std::vector<std::unique_ptr<SceneObject>>* siblings() const;
  // Takes this object (with its subtree) out of its siblings and hands over its ownership; null
  // when it is in no list. Its parent link stays: a destroyed object still names its old path.
  std::unique_ptr<SceneObject> detach();

  Engine* engine_;
  Scene* scene_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object joins a running scene
  bool pendingDestroy_ = false;
  bool destroyed_ = false;
  bool survives_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  std::uint64_t transformVersion_ = 0;
  // Counts every change of the local pose, the physics' write-back included.
  std::uint64_t poseVersion_ = 0;
  // What world_ was worked out from; worldStamp_ is the engine's number for that working out
  // (0: never), unique over the engine's life, so a child can tell its parent's pose changed.
  mutable WorldPose world_;
  mutable std::uint64_t worldStamp_ = 0;  // Engine::nextPoseStamp
  mutable std::uint64_t worldFromVersion_ = 0;
  mutable const SceneObject* worldFromParent_ = nullptr;
  mutable std::uint64_t worldFromParentStamp_ = 0;
  std::uint64_t orderKey_ = 0;  // Engine::sceneOrder's number, valid at Engine::orderedAt_
};

}  // namespace nh
