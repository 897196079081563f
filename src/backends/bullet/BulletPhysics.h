#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btGhostPairCallback;

namespace nh {

class Collider;
class Component;
class ConfigurableJoint;
class EventLog;
class Rigidbody;
class Scene;
class SceneObject;

// The game's physics world on Bullet: bodies and colliders from the scene's components, raycast
// vehicles for trucks and trailers, the trailer's kingpin joint, kinematic bodies moved by their
// transforms and trigger overlaps from the broadphase. Stepped only by the engine's physics step;
// no wall-clock time anywhere.
class BulletPhysics {
 public:
  // Internal substeps of one 0.02 s engine step (seconds each: 0.02 / kSubsteps).
  static constexpr int kSubsteps = 4;
  static constexpr float kGravity = 9.81f;  // m/s^2, along -Y
  // A body below this height (metres) or beyond kWorldExtent on X or Z is frozen.
  static constexpr float kFloor = -200;
  static constexpr float kWorldExtent = 20000;

  struct TriggerEvent {
    enum class Phase { Enter, Stay, Exit };
    Collider* volume;
    SceneObject* other;  // the object owning the other side's body
    Collider* otherCollider;
    Phase phase;
  };

  explicit BulletPhysics(EventLog& log);
  ~BulletPhysics();
  BulletPhysics(const BulletPhysics&) = delete;
  BulletPhysics& operator=(const BulletPhysics&) = delete;

  // Lifecycle hooks: each takes effect in the world before the next step.
  void componentAdded(Component& c);
  void componentActivated(Component& c);
  void componentDeactivated(Component& c);
  void componentDestroyed(Component& c);
  void sceneEnded(Scene& scene);
  // Hands every component of `root`'s subtree to the world (for worlds built in code).
  void track(SceneObject& root);

  // One engine physics step of `seconds` (0.02), in kSubsteps fixed substeps; then drag, the
  // transforms written back and the trigger overlaps measured.
  void step(double seconds);
  // Enter, stay and exit events of the last step: by scene order of the volume, then of the other.
  const std::vector<TriggerEvent>& triggerEvents() const { return events_; }

  // The body `o` belongs to (its own, or its nearest ancestor's): velocity in m/s.
  Vec3 velocity(const SceneObject& o) const;
  void setVelocity(const SceneObject& o, Vec3 v);
  // Places `o` (world space); its body follows with zero velocity, a truck's coupled trailer
  // comes along keeping the hitch.
  void teleport(SceneObject& o, Vec3 position, Quat rotation);
  // Metres between the two anchors of the joint; nullopt without a connected body.
  std::optional<float> hitchGap(const ConfigurableJoint& j) const;
  // Trigger volumes overlapping the body of `o` after the last step, in scene order.
  std::vector<Collider*> contacts(const SceneObject& o) const;
  // Wheels of the vehicle on `o` touching the ground; -1 when `o` carries no vehicle.
  int groundedWheels(const SceneObject& o) const;
  std::size_t bodyCount() const { return bodies_.size(); }
  std::size_t constraintCount() const { return joints_.size(); }

 private:
  struct Body;
  struct Ghost;
  struct Vehicle;
  struct Joint;
  struct Pair {
    Collider* volume;
    Body* body;
    bool operator==(const Pair&) const = default;
  };

  void markDirty(Component* c);
  void rebuild();
  void rebuildBody(Rigidbody& rb);
  void rebuildCollider(Collider& c);
  void rebuildJoint(ConfigurableJoint& j);
  void removeBody(Body& b);
  void removeGhost(Collider& c);
  void removeJoint(ConfigurableJoint& j);
  void detachJointsOf(const Body& b);
  void buildVehicle(Body& b);
  Body* bodyOf(const SceneObject& o) const;
  Rigidbody* nearestBody(const SceneObject& o) const;
  void syncBefore();
  void applyDrive(double substep);
  void writeBack(double substep);
  void measureOverlaps();
  void freeze(Body& b, const char* why);

  EventLog& log_;
  std::unique_ptr<btCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btConstraintSolver> solver_;
  std::unique_ptr<btGhostPairCallback> ghostCallback_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<std::unique_ptr<Body>> bodies_;              // in creation order
  std::unordered_map<const Component*, Body*> bodyByKey_;  // Rigidbody or static Collider
  std::vector<std::unique_ptr<Ghost>> ghosts_;
  std::vector<std::unique_ptr<Joint>> joints_;
  std::vector<Component*> dirty_;  // in hook order, so rebuilds run the same way every time
  std::vector<Pair> pairs_;        // overlaps after the last step
  std::vector<TriggerEvent> events_;
  std::uint64_t nextOrder_ = 1;
};

}  // namespace nh
