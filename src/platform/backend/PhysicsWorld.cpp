/*
 * Answers which Rigidbody owns a collider and which bodies follow their transform, and keeps the
 * default vehicle bookkeeping. Every vehicle call goes through the VehicleTable, whose id check
 * turns a dead id into false or nothing.
 */
#include "platform/backend/PhysicsWorld.h"

#include "platform/components/Collider.h"
#include "platform/components/Rigidbody.h"
#include "platform/core/SceneObject.h"

namespace nh {

Rigidbody* PhysicsWorld::owningBody(const Collider& collider) {
  // The walk begins at the collider's own object, so with nested bodies the innermost one wins.
  for (const SceneObject* o = collider.object(); o; o = o->parent()) {
    if (auto* body = o->get<Rigidbody>()) return body;
  }
  return nullptr;
}

bool PhysicsWorld::movedByItsTransform(const Rigidbody& body) {
  return body.isKinematic || body.movedByKit;
}

VehicleId PhysicsWorld::createVehicle(Rigidbody& body, const VehicleDefinition& definition,
                                      const Component* driver) {
  return vehicles_.add(body, definition, driver);
}

bool PhysicsWorld::destroyVehicle(VehicleId id) {
  return vehicles_.remove(id);
}

bool PhysicsWorld::setDrive(VehicleId id, const VehicleDrive& drive) {
  VehicleTable::Record* r = vehicles_.find(id);
  if (!r) return false;
  // Replaces the whole drive: a field the caller leaves at its default goes back to 0.
  r->drive = drive;
  return true;
}

std::optional<VehicleTelemetry> PhysicsWorld::vehicleTelemetry(VehicleId id) const {
  const VehicleTable::Record* r = vehicles_.find(id);
  // Until a measurement is stored the answer is nothing, not a speed of 0.
  if (!r || !r->measured) return std::nullopt;
  return r->telemetry;
}

std::optional<VehicleDrive> PhysicsWorld::vehicleDrive(VehicleId id) const {
  const VehicleTable::Record* r = vehicles_.find(id);
  if (!r) return std::nullopt;
  return r->drive;
}

}  // namespace nh
