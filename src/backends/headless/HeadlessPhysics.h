#pragma once

#include <vector>

#include "platform/backend/PhysicsWorld.h"

namespace nh {

class BoxCollider;

// The physics world of headless runs: no gravity, no collisions. Each step applies the drag law
// to every active dynamic body and moves it by its velocity (the game's bodies stand still unless
// something gives them a velocity, so a run without one is exactly the engine's own). Overlaps
// of box colliders are worked out only when asked for (world-axis boxes around each collider);
// the default reports none, and trigger events come from the console. Casts see the static box
// colliders as they stand.
class HeadlessPhysics : public PhysicsWorld {
 public:
  struct Options {
    bool detectOverlaps = false;
  };
  HeadlessPhysics() = default;
  explicit HeadlessPhysics(Options options) : options_(options) {}

  void componentActivated(Component& component) override;
  void componentDeactivated(Component& component) override;

  void step(double seconds) override;
  const std::vector<ColliderPair>& overlaps() const override { return overlaps_; }
  Vec3 velocity(const Rigidbody& body) const override;
  void setVelocity(Rigidbody& body, Vec3 metresPerSecond) override;
  void teleport(SceneObject& object, Vec3 position, Quat rotation) override;
  // Against static box colliders only (a box grown by the radius on every side: at an edge or a
  // corner it is touched a little early).
  std::optional<CastHit> castStatic(Vec3 from, Vec3 to, float radius) const override;

  std::size_t bodyCount() const { return bodies_.size(); }
  std::size_t colliderCount() const { return colliders_.size(); }

 private:
  void findOverlaps();

  Options options_;
  std::vector<Rigidbody*> bodies_;    // active bodies, in order of activation
  std::vector<Collider*> colliders_;  // active, enabled colliders, in order of activation
  std::vector<ColliderPair> overlaps_;
};

}  // namespace nh
