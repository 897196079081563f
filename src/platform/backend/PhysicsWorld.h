#pragma once

#include <optional>
#include <vector>

#include "platform/backend/EngineSystem.h"
#include "platform/backend/VehicleDefinition.h"
#include "platform/backend/VehicleTable.h"
#include "platform/core/Math.h"

namespace nh {

class Collider;
class Component;
class Rigidbody;
class SceneObject;

// Two colliders that overlap after a physics step, at least one of them a trigger. `volume` is
// the trigger (when both are, the backend picks one order and keeps it while they overlap).
struct ColliderPair {
  Collider* volume = nullptr;
  Collider* other = nullptr;
  bool operator==(const ColliderPair&) const = default;
};

// Where a swept sphere first touched a collider.
struct CastHit {
  float distance = 0;  // metres the sphere's centre travelled from the start
  Vec3 normal;         // unit, away from the collider's surface
  const Collider* collider = nullptr;
};

// The physics backend. The engine runs it at fixed steps of game time:
//
//   every behaviour's physicsStep, then step(fixedDeltaTime), then the engine reads overlaps()
//   and turns what changed since the last step into trigger enter and exit, then delivers stay
//   for the contacts that were already open.
//
// Bodies: an object with a Rigidbody is a body; a collider belongs to the Rigidbody of its nearest
// ancestor (the object itself first), see owningBody(); a collider under no body is static. A
// kinematic body moves only where the game puts it, and so does a body moved by its kit
// (Rigidbody::movedByKit), whatever its flag says; see movedByItsTransform(). Only active, enabled
// colliders and bodies of active objects take part (the lifecycle hooks of EngineSystem say when
// that changes).
//
// What the game writes is seen at the next step, without a call to the backend:
//   - transforms: every game-side write bumps the object's transformVersion(); a body whose
//     object's (or an ancestor's) version changed since the backend last wrote it back was moved
//     by the game (a teleport, a spawn placement) and is put there, keeping its velocity;
//   - Rigidbody::velocity, drag, mass, isKinematic, movedByKit and ConfigurableJoint::connectedBody
//   are read
//     at the start of every step;
//   - after the step the backend writes each dynamic body's pose back with
//     SceneObject::setPoseFromPhysics (which does not bump the version) and its linear velocity
//     into Rigidbody::velocity.
//
// Drag: after the forces of a step a body's linear velocity is multiplied by
// 1 / (1 + drag x seconds), see Rigidbody::dampedVelocity; every backend calls that function
// with its step (the shared physics cases hold them to it).
class PhysicsWorld : public EngineSystem {
 public:
  // One physics step of `seconds` of game time (the engine's fixed step, 0.02 s).
  virtual void step(double seconds) = 0;
  // The overlapping collider pairs as of the last step, in a stable order.
  virtual const std::vector<ColliderPair>& overlaps() const = 0;

  // Linear velocity of a body in metres per second (as of the last step, or as last set).
  virtual Vec3 velocity(const Rigidbody& body) const = 0;
  // Sets it now; the field Rigidbody::velocity follows.
  virtual void setVelocity(Rigidbody& body, Vec3 metresPerSecond) = 0;
  // Puts the object (and its body, if it has one) at a world pose now, keeping its velocity; the
  // next overlaps are those of the new place.
  virtual void teleport(SceneObject& object, Vec3 position, Quat rotation) = 0;

  // Whether impactSpeed() reports what solid contacts did; a backend that solves no contacts
  // says no, and the game judges a crash some other way.
  virtual bool reportsImpacts() const { return false; }
  // The speed change (m/s) that solid contacts (walls, kerbs, other bodies; never trigger
  // volumes) gave `body` in the last step: their impulses over its mass. 0 when none.
  virtual float impactSpeed(const Rigidbody& body) const {
    (void)body;
    return 0;
  }

  // A sphere of `radius` metres swept in a straight line from `from` to `to` against the static
  // colliders (those under no body; never trigger volumes, bodies or the colliders of bodies),
  // as the world stood after the last step: the first one it touches on the way, or nothing.
  // A narrow query for cameras and sight lines, not for driving; the start should be clear.
  // The default world has no static geometry to hit.
  virtual std::optional<CastHit> castStatic(Vec3 from, Vec3 to, float radius) const {
    (void)from;
    (void)to;
    (void)radius;
    return std::nullopt;
  }

  // Vehicles, by id. A vehicle runs on `body` as `definition` says, driven by `driver` (a truck's
  // kit; null for none), whose activation and deactivation the world treats like a part of the
  // body's. The drive set is used at every step until set again; the telemetry is that of the
  // last step, nothing from a world that runs no wheels (the default world: it keeps the drive
  // and measures nothing). A dead id is refused: false, or nothing.
  virtual VehicleId createVehicle(Rigidbody& body, const VehicleDefinition& definition,
                                  const Component* driver);
  virtual bool destroyVehicle(VehicleId id);
  virtual bool setDrive(VehicleId id, const VehicleDrive& drive);
  virtual std::optional<VehicleTelemetry> vehicleTelemetry(VehicleId id) const;
  // The drive last set, for a live id.
  std::optional<VehicleDrive> vehicleDrive(VehicleId id) const;

  // The rule of every backend: a body stays where the game or its kit puts it.
  static bool movedByItsTransform(const Rigidbody& body);

  // The Rigidbody that owns `collider`: that of its object, else of the nearest ancestor; null
  // for a static collider.
  static Rigidbody* owningBody(const Collider& collider);

 protected:
  VehicleTable vehicles_;
};

}  // namespace nh
