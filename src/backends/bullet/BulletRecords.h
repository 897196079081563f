#pragma once

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/bullet/BulletMath.h"
#include "backends/bullet/BulletPhysics.h"
#include "backends/bullet/GroundAwareVehicle.h"
#include "backends/bullet/ShapeBuild.h"
#include "backends/bullet/WheelRaycaster.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/WheelSet.h"
#include "platform/core/Engine.h"

// The records the Bullet world keeps for the scene's bodies, volumes, vehicles and joints.
namespace nh {

struct BulletPhysics::Vehicle {
  VehicleTable::Record* driven = nullptr;  // a vehicle the game made (a truck), or
  WheelSet* wheels = nullptr;              // a trailer's unpowered wheels
  VehicleDefinition definition;            // as built
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  btRaycastVehicle::btVehicleTuning tuning;
  std::vector<bool> rear;  // wheels behind the centre of mass: driven and handbraked
  float grip = 1.2f;
};

struct BulletPhysics::Body {
  Rigidbody* rb = nullptr;             // a body, or
  Collider* staticCollider = nullptr;  // one static collider
  SceneObject* owner = nullptr;
  std::vector<ShapeBuild> parts;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<Collider*> colliders;  // solid colliders that make it up
  std::unique_ptr<Vehicle> vehicle;
  Vec3 com;  // centre of mass, local to the owner
  // The owner's hierarchy transform version after the last step: a change is a game placement.
  std::uint64_t version = 0;
  Vec3 placedPos;  // the owner's pose as the game last put it
  Quat placedRot;
  Vec3 lastVel, lastSpin;     // the Rigidbody fields as written after the last step
  btVector3 before{0, 0, 0};  // centre of mass before the last substep
  bool kinematic = false;
  float builtMass = 0;  // kg, as the game had set it when the body was built
  bool frozen = false;
  std::uint64_t order = 0;

  btTransform bodyFromOwner(const btTransform& owner) const {
    return owner * btTransform(btQuaternion::getIdentity(), bulletmath::bt(com));
  }
  btTransform ownerFromBody() const {
    return body->getWorldTransform() *
           btTransform(btQuaternion::getIdentity(), -bulletmath::bt(com));
  }
};

struct BulletPhysics::Ghost {
  Collider* collider = nullptr;
  ShapeBuild shape;
  std::unique_ptr<btPairCachingGhostObject> ghost;
  Vec3 lastPos;
  Quat lastRot;
  Vec3 lastScale;
  std::uint64_t version = 0;  // of the object's hierarchy transform when last placed
};

struct BulletPhysics::Joint {
  ConfigurableJoint* joint = nullptr;
  Rigidbody* connected = nullptr;  // as built
  Body* a = nullptr;
  Body* b = nullptr;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
};
inline bool live(const Component& c) {
  return c.attached() && c.object() && !c.object()->destroyed() && c.isActiveAndEnabled();
}

// Scene order, as the engine numbers it (active scene before the survivors, depth first).
inline bool sceneOrderLess(const SceneObject* a, const SceneObject* b) {
  if (a == b) return false;
  return a->engine().sceneOrderLess(*a, *b);
}

}  // namespace nh
