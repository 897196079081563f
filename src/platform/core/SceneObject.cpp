/*
 * Keeps the tree of scene objects: who owns whom, which are active and where they stand in the
 * world. An attached object is owned by one list, its parent's children or its scene's roots, and
 * changes place by handing that ownership over. Local poses are the stored truth; world poses are
 * derived from the parent's and cached under version numbers, so a write to a local pose must
 * raise poseVersion_. setActive spreads activity down the tree only in a running scene; before
 * that it just records the flag.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <charconv>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace nh {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

SceneObject* SceneObject::findChild(std::string_view name) const {
  for (const auto& c : children_) {
    if (c->name_ == name) return c.get();
  }
  return nullptr;
}

SceneObject* SceneObject::addChild(std::unique_ptr<SceneObject> child) {
  child->parent_ = this;
  ++child->transformVersion_;  // its world pose is now relative to a new parent
  ++child->poseVersion_;
  SceneObject* raw = child.get();
  children_.push_back(std::move(child));
  engine_->hierarchyChanged();
  // Gives the whole subtree the new scene before the engine hears of the join, so behaviours woken
  // by it already find their scene.
  std::vector<SceneObject*> stack{raw};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->scene_ = scene_;
    for (const auto& c : o->children_) stack.push_back(c.get());
  }
  // Joining a running scene registers the subtree's behaviours and runs their activation steps.
  if (scene_ && scene_->running()) engine_->objectJoined(*raw);
  return raw;
}

std::vector<std::unique_ptr<SceneObject>>* SceneObject::siblings() const {
  if (parent_) return &parent_->children_;
  return scene_ ? &scene_->roots_ : nullptr;
}

std::unique_ptr<SceneObject> SceneObject::detach() {
  auto* list = siblings();
  if (!list) return nullptr;
  auto at =
      std::find_if(list->begin(), list->end(), [this](const auto& o) { return o.get() == this; });
  if (at == list->end()) return nullptr;
  // Ownership moves out first; erasing a slot that still owned this object would delete it.
  auto owned = std::move(*at);
  list->erase(at);
  return owned;
}

std::size_t SceneObject::siblingIndex() const {
  const auto* list = siblings();
  if (!list) return 0;
  for (std::size_t i = 0; i < list->size(); ++i) {
    if ((*list)[i].get() == this) return i;
  }
  return 0;
}

void SceneObject::setSiblingIndex(std::size_t index) {
  auto* list = siblings();
  if (!list || destroyed_) return;
  const std::size_t from = siblingIndex();
  const std::size_t to = std::min(index, list->size() - 1);
  if (from == to) return;
  auto owned = std::move((*list)[from]);
  // Erasing first makes `to` the final place: in A, B, C, D, moving A to 2 leaves B, C, D, and the
  // insert gives B, C, A, D.
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(from));
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(to), std::move(owned));
  engine_->objectMoved(*this);
}

bool SceneObject::setParent(SceneObject* parent) {
  if (destroyed() || parent == parent_) return !destroyed();
  if (parent && (parent->scene_ != scene_ || parent->destroyed())) return false;
  for (const SceneObject* up = parent; up; up = up->parent_) {
    if (up == this) return false;  // a parent inside its own subtree
  }
  if (!parent && !scene_) return false;
  // Must run while parent_ still names the old parent, since siblings() finds the list through it.
  auto owned = detach();
  if (!owned) return false;
  parent_ = parent;
  ++transformVersion_;  // its world pose is now relative to a new parent
  ++poseVersion_;
  (parent ? parent->children_ : scene_->roots_).push_back(std::move(owned));
  engine_->objectMoved(*this);
  if (scene_ && scene_->running()) propagateActive(parent_ ? parent_->activeInHierarchy_ : true);
  return true;
}

std::string SceneObject::path() const {
  std::string p;
  for (const SceneObject* o = this; o; o = o->parent_) p.insert(0, "/" + o->name_);
  return p;
}

const SceneObject::WorldPose& SceneObject::world() const {
  // Asked first, because this call may give the parent a new worldStamp_, which the next line
  // reads.
  const WorldPose* up = parent_ ? &parent_->world() : nullptr;
  const std::uint64_t upStamp = parent_ ? parent_->worldStamp_ : 0;
  // The cache holds only if the own pose, the parent and the parent's stamp are all as before. An
  // ancestor's move shows up here because each refresh on the way down takes a new stamp.
  if (worldStamp_ != 0 && worldFromVersion_ == poseVersion_ && worldFromParent_ == parent_ &&
      worldFromParentStamp_ == upStamp)
    return world_;
  if (up) {
    const Vec3 s = up->scale;
    const Vec3 scaled{localPosition_.x * s.x, localPosition_.y * s.y, localPosition_.z * s.z};
    world_.position = up->position + up->rotation.rotate(scaled);
    world_.rotation = (up->rotation * localRotation_).normalized();
    // Lossy for rotated, non-uniformly scaled parents, which the game's scenes do not use.
    world_.scale = {s.x * localScale_.x, s.y * localScale_.y, s.z * localScale_.z};
  } else {
    world_ = {localPosition_, localRotation_, localScale_};
  }
  worldStamp_ = engine_->nextPoseStamp();
  worldFromVersion_ = poseVersion_;
  worldFromParent_ = parent_;
  worldFromParentStamp_ = upStamp;
  return world_;
}

// Multiplies from the object up, while world() works from the root down; rounding can make the two
// differ in the last bits, so they are not interchangeable.
Vec3 SceneObject::worldScale() const {
  Vec3 s = localScale_;
  for (const SceneObject* p = parent_; p; p = p->parent_) {
    const Vec3 ps = p->localScale_;
    s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
  }
  return s;
}

std::uint64_t SceneObject::hierarchyTransformVersion() const {
  std::uint64_t v = 0;
  for (const SceneObject* o = this; o; o = o->parent_) v += o->transformVersion_;
  return v;
}

void SceneObject::setPoseFromPhysics(Vec3 worldPosition, Quat worldRotation) {
  const std::uint64_t version = transformVersion_;
  setPosition(worldPosition);
  setRotation(worldRotation);
  // Takes back the counts the two setters added. poseVersion_ stays raised, which is what makes
  // the cached world poses refresh.
  transformVersion_ = version;
}

void SceneObject::setPosition(Vec3 world) {
  ++transformVersion_;
  ++poseVersion_;
  if (!parent_) {
    localPosition_ = world;
    return;
  }
  // Reverses world(): takes off the parent's position, then its rotation, then its scale. With an
  // unrotated parent at x 10 and scale 2, world x 14 becomes 4, then 2. An axis with zero scale
  // cannot be divided out and gets 0.
  Vec3 local = parent_->rotation().inverse().rotate(world - parent_->position());
  const Vec3 s = parent_->localScaleWorld();
  localPosition_ = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0,
                    s.z != 0 ? local.z / s.z : 0};
}

void SceneObject::setRotation(Quat world) {
  ++transformVersion_;
  ++poseVersion_;
  world = world.normalized();
  localRotation_ = parent_ ? (parent_->rotation().inverse() * world).normalized() : world;
}

void SceneObject::placeAt(const SceneObject& spawn) {
  setPosition(spawn.position());
  setRotation(spawn.rotation());
}

void SceneObject::lookAt(Vec3 target, Vec3 upHint) {
  Vec3 dir = target - position();
  // Too short a distance gives no direction, so the rotation stays.
  if (dir.length() <= Vec3::kDirectionEpsilon) return;
  setRotation(Quat::lookRotation(dir, upHint));
}

void SceneObject::rotateLocal(Vec3 localAxis, float degrees) {
  ++transformVersion_;
  ++poseVersion_;
  // The turn goes on the right so that the axis is the object's own; normalizing keeps rounding
  // from building up over many calls.
  localRotation_ = (localRotation_ * Quat::fromAxisAngle(localAxis, degrees)).normalized();
}

Component* SceneObject::getByClass(std::string_view className) const {
  for (const auto& c : components_) {
    if (c->className() == className) return c.get();
  }
  return nullptr;
}

Component* SceneObject::addComponent(std::unique_ptr<Component> component) {
  component->object_ = this;
  component->engine_ = engine_;
  Component* raw = component.get();
  components_.push_back(std::move(component));
  if (scene_ && scene_->running()) engine_->componentAdded(*this, *raw);
  return raw;
}

void SceneObject::setActive(bool active) {
  if (destroyed_) return;
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!scene_ || !scene_->running()) return;
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  propagateActive(parentActive);
}

void SceneObject::propagateActive(bool parentActive) {
  const bool now = parentActive && activeSelf_ && !destroyed_;
  // No change here means none to pass on, so the walk stops.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    engine_->objectActivated(*this);
    // Counting by index copes with a step that adds a child, which could invalidate an iterator.
    // Reading activeInHierarchy_ anew each time respects a step that has switched this object off.
    for (std::size_t i = 0; i < children_.size(); ++i)
      children_[i]->propagateActive(activeInHierarchy_);
  } else {
    // Children first lose their steps, then this object.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->propagateActive(false);
    engine_->objectDeactivated(*this);
  }
}

void SceneObject::destroy() {
  if (destroyed_ || pendingDestroy_) return;
  // destroyed() is true from here on, and a second call no longer queues the object.
  pendingDestroy_ = true;
  engine_->queueDestroy(*this);
}

void SceneObject::surviveSceneLoads() {
  if (survives_) return;
  survives_ = true;
  engine_->moveToSurvivors(*this);
}

}  // namespace nh
