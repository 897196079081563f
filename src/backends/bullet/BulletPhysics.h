#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/PhysicsWorld.h"
#include "platform/core/Math.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btGhostPairCallback;
struct btOverlapFilterCallback;
class btTransform;

namespace nh {

class ConfigurableJoint;
class StaticBatch;

// The game's physics world on Bullet: bodies and colliders from the scene's components, raycast
// vehicles for trucks and trailers, the trailer's kingpin joint, kinematic bodies moved by their
// transforms and trigger overlaps from the broadphase. Stepped only by the engine's physics step;
// no wall-clock time anywhere. Error lines (bad collider data, a body that left the world) go to
// the log of the engine that owns the objects.
//
// One job a file: the world and its hooks, bodies and static colliders built and removed
// (BulletPhysics.cpp), collider shapes (ShapeBuild), vehicles (BulletVehicles.cpp), joints
// (BulletJoints.cpp), the sync before and after a step (BulletSync.cpp) and the queries
// (BulletQueries.cpp); the records they share are in BulletRecords.h.
class BulletPhysics : public PhysicsWorld {
 public:
  // Internal substeps of one 0.02 s engine step (seconds each: 0.02 / kSubsteps).
  static constexpr int kSubsteps = 3;
  static constexpr float kGravity = 9.81f;  // m/s^2, along -Y
  // A body below this height (metres) or beyond kWorldExtent on X or Z is frozen.
  static constexpr float kFloor = -200;
  static constexpr float kWorldExtent = 20000;
  // A coupled joint holds once its two anchors are this close (metres).
  static constexpr float kEngageGap = 0.5f;

  BulletPhysics();
  ~BulletPhysics() override;

  // Lifecycle hooks: each takes effect in the world before the next step.
  void componentActivated(Component& c) override;
  void componentDeactivated(Component& c) override;
  void componentDestroyed(Component& c) override;
  void sceneEnded(Scene& scene) override;

  // One engine physics step of `seconds` (0.02), in kSubsteps fixed substeps; then drag, the
  // transforms written back and the trigger overlaps measured.
  void step(double seconds) override;
  // Trigger volumes and the bodies in them, as (volume, a collider of the body's own object when
  // it has one): a child's collider reports as its body's. In scene order of the volume, then of
  // the body.
  const std::vector<ColliderPair>& overlaps() const override { return overlapPairs_; }

  bool reportsImpacts() const override { return true; }
  float impactSpeed(const Rigidbody& body) const override;
  Vec3 velocity(const Rigidbody& body) const override;
  void setVelocity(Rigidbody& body, Vec3 metresPerSecond) override;
  // Places `o` (world space) keeping its velocity; a truck's coupled trailer comes along keeping
  // the hitch. A game write to the transform does the same at the next step.
  void teleport(SceneObject& o, Vec3 position, Quat rotation) override;
  // A convex sweep of a sphere against the static group of the world as of the last step.
  std::optional<CastHit> castStatic(Vec3 from, Vec3 to, float radius) const override;
  // The wheels are built with the body, at the next step; a body rebuilt (a new mass, a part
  // added) gets them again from the same definition. Telemetry comes after each step.
  VehicleId createVehicle(Rigidbody& body, const VehicleDefinition& definition,
                          const Component* driver) override;
  bool destroyVehicle(VehicleId id) override;

  // The body `o` belongs to (its own, or its nearest ancestor's): velocity in m/s.
  Vec3 velocityOf(const SceneObject& o) const;
  // Metres between the two anchors of the joint; nullopt without a connected body.
  std::optional<float> hitchGap(const ConfigurableJoint& j) const;
  // Trigger volumes overlapping the body of `o` after the last step, in scene order.
  std::vector<Collider*> contacts(const SceneObject& o) const;
  // Wheels of the vehicle on `o` touching the ground; -1 when `o` carries no vehicle.
  int groundedWheels(const SceneObject& o) const;
  std::size_t bodyCount() const { return bodies_.size(); }
  std::size_t constraintCount() const { return joints_.size(); }
  std::size_t volumeCount() const { return ghosts_.size(); }
  std::size_t vehicleCount() const;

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
  void removeVehicle(Body& b);
  Body* bodyOf(const SceneObject& o) const;
  Rigidbody* nearestBody(const SceneObject& o) const;
  void noticeGameWrites();
  void syncBefore();
  void applyDrive(double substep);
  void writeBack(double seconds, double substep);
  void measureOverlaps();
  void freeze(Body& b, const std::string& why);
  void followTruck(Body& truck, const btTransform& before);

  std::unique_ptr<btCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btOverlapFilterCallback> volumeFilter_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btConstraintSolver> solver_;
  std::unique_ptr<btGhostPairCallback> ghostCallback_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<StaticBatch> batch_;  // the static boxes

  std::vector<std::unique_ptr<Body>> bodies_;              // in creation order
  std::unordered_map<const Component*, Body*> bodyByKey_;  // Rigidbody or static Collider
  std::vector<std::unique_ptr<Ghost>> ghosts_;
  std::vector<std::unique_ptr<Joint>> joints_;
  std::vector<ConfigurableJoint*> jointComponents_;  // live joints, coupled or not
  std::vector<Component*> dirty_;  // in hook order, so rebuilds run the same way every time
  std::vector<Pair> pairs_;        // overlaps after the last step
  std::vector<ColliderPair> overlapPairs_;
  // Contact impulses over mass (m/s) that each body took in the last step, summed over its
  // substeps.
  std::unordered_map<const Rigidbody*, float> impacts_;
  void measureImpacts();
  std::uint64_t nextOrder_ = 1;
};

}  // namespace nh
