#include <algorithm>
#include <cmath>

#include "backends/bullet/BulletPhysics.h"
#include "backends/bullet/BulletRecords.h"
#include "backends/bullet/CollisionGroups.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/WheelSet.h"

namespace nh {

using namespace bulletmath;
using namespace collision;

namespace {
// Bullet's wheel leaves its contact, spring and skid state unset until the first vehicle update,
// yet addWheel places the wheel by its spring length and the drive reads the spring force before
// that update: a wheel starts in the air at its rest length, with nothing pushing.
void clearUnsetWheelState(btWheelInfo& w) {
  btWheelInfo::RaycastInfo& ray = w.m_raycastInfo;
  ray.m_contactNormalWS.setValue(0, 1, 0);
  ray.m_contactPointWS = ray.m_hardPointWS;
  ray.m_suspensionLength = w.m_suspensionRestLength1;
  ray.m_isInContact = false;
  ray.m_groundObject = nullptr;
  w.m_clientInfo = nullptr;
  w.m_clippedInvContactDotSuspension = 1;
  w.m_suspensionRelativeVelocity = 0;
  w.m_wheelsSuspensionForce = 0;
  w.m_skidInfo = 1;
}
}  // namespace

void BulletPhysics::buildVehicle(Body& b) {
  VehicleTable::Record* driven = vehicles_.find(vehicles_.onBody(*b.rb));
  auto* set = b.owner->get<WheelSet>();
  if (set && !set->enabled()) set = nullptr;
  if (!driven && !set) return;

  auto v = std::make_unique<Vehicle>();
  v->driven = driven;
  v->wheels = driven ? nullptr : set;
  VehicleDefinition& def = v->definition;
  if (driven) {
    def = driven->definition;
  } else {
    // A trailer's unpowered wheels, braked with the truck it is coupled to.
    def.wheelRadius = std::max(0.05f, set->radius);
    def.suspensionRest = std::max(0.05f, set->suspensionRest);
    def.stiffness = std::max(1.0f, set->stiffness);
    def.grip = set->grip;
    const float y = VehicleDefinition::hubHeight(
        def.wheelRadius, static_cast<int>(set->wheels.size()), VehicleDefinition::kRideHeight,
        def.suspensionRest, def.stiffness);
    for (Vec3 w : set->wheels) def.hubs.push_back({w.x, y + w.y, w.z});
  }
  v->grip = def.grip;
  const std::vector<Vec3>& hubs = def.hubs;
  if (hubs.empty()) return;
  const float mass = std::max(1.0f, b.rb->mass);
  v->tuning.m_suspensionStiffness = def.stiffness;
  v->tuning.m_suspensionCompression = VehicleDefinition::kCompressionDamping;
  v->tuning.m_suspensionDamping = VehicleDefinition::kRelaxationDamping;
  v->tuning.m_maxSuspensionTravelCm = 30;
  v->tuning.m_frictionSlip = v->grip;
  // Four times the static load of one wheel.
  v->tuning.m_maxSuspensionForce = 4 * mass * kGravity / static_cast<float>(hubs.size());
  v->raycaster = std::make_unique<WheelRaycaster>(*world_, *b.body, kDynamic, kWheelRayMask);
  v->vehicle = std::make_unique<GroundAwareVehicle>(v->tuning, b.body.get(), *v->raycaster);
  v->vehicle->setCoordinateSystem(0, 1, 2);
  const btVector3 down(0, -1, 0), axle(-1, 0, 0);
  for (std::size_t i = 0; i < hubs.size(); ++i) {
    const Vec3 p = hubs[i] - b.com;
    const bool front = static_cast<int>(i) < def.steeredWheels;
    btWheelInfo& w = v->vehicle->addWheel(bt(p), down, axle, def.suspensionRest, def.wheelRadius,
                                          v->tuning, front);
    clearUnsetWheelState(w);
    w.m_rollInfluence = VehicleDefinition::kRollInfluence;
    // addWheel placed the wheel by its unset spring length: place it again.
    v->vehicle->updateWheelTransform(static_cast<int>(i), false);
    v->rear.push_back(hubs[i].z < b.com.z);
  }
  world_->addAction(v->vehicle.get());
  b.vehicle = std::move(v);
}

void BulletPhysics::removeVehicle(Body& b) {
  world_->removeAction(b.vehicle->vehicle.get());
  b.vehicle.reset();
  if (b.rb) markDirty(b.rb);
}

VehicleId BulletPhysics::createVehicle(Rigidbody& body, const VehicleDefinition& definition,
                                       const Component* driver) {
  const VehicleId id = PhysicsWorld::createVehicle(body, definition, driver);
  markDirty(&body);
  return id;
}

bool BulletPhysics::destroyVehicle(VehicleId id) {
  const VehicleTable::Record* r = vehicles_.find(id);
  if (!r) return false;
  for (auto& b : bodies_) {
    if (b->vehicle && b->vehicle->driven == r) removeVehicle(*b);
  }
  return PhysicsWorld::destroyVehicle(id);
}

void BulletPhysics::applyDrive(double substep) {
  for (auto& bp : bodies_) {
    Body& b = *bp;
    if (!b.vehicle || b.frozen) continue;
    Vehicle& v = *b.vehicle;
    const VehicleDefinition& def = v.definition;
    VehicleDrive d;
    float brakeDecel = def.brakeDecel;
    if (v.driven) {
      d = v.driven->drive;
    } else {
      // A trailer brakes with the truck it is coupled to.
      d.rolling = VehicleDefinition::kRollingResistance;
      for (auto& j : joints_) {
        if (j->a == &b && j->b->vehicle && j->b->vehicle->driven) {
          const VehicleDrive& truck = j->b->vehicle->driven->drive;
          d.brake = truck.brake;
          d.handbrake = truck.handbrake;
          brakeDecel = j->b->vehicle->definition.brakeDecel;
        }
      }
    }
    const int n = v.vehicle->getNumWheels();
    int driven = 0;
    for (int i = 0; i < n; ++i)
      driven += def.powered && v.rear[static_cast<std::size_t>(i)] ? 1 : 0;
    const float mass = std::max(1.0f, b.rb->mass);
    for (int i = 0; i < n; ++i) {
      btWheelInfo& w = v.vehicle->getWheelInfo(i);
      const bool rear = v.rear[static_cast<std::size_t>(i)];
      float force = 0;
      if (driven > 0 && rear) {
        force = d.engineForce / static_cast<float>(driven);
        // Never more than the tyre can hold: Bullet lets a wheel with no side slip push with any
        // force at all.
        const float grip = w.m_wheelsSuspensionForce * v.grip;
        force = std::clamp(force, -grip, grip);
      }
      v.vehicle->applyEngineForce(force, i);
      float brakeLevel = std::clamp(d.brake, 0.0f, 1.0f);
      if (rear) brakeLevel = std::max(brakeLevel, std::clamp(d.handbrake, 0.0f, 1.0f) * 2);
      // Brake impulse of one substep (N s): a share of the whole body's deceleration.
      const float decel = brakeLevel * brakeDecel + d.rolling;
      const float impulse = decel * mass / static_cast<float>(n) * static_cast<float>(substep);
      v.vehicle->setBrake(force != 0 ? 0 : impulse, i);
      if (i < def.steeredWheels) v.vehicle->setSteeringValue(d.steering * SIMD_PI / 180, i);
    }
  }
}

std::size_t BulletPhysics::vehicleCount() const {
  return static_cast<std::size_t>(std::count_if(
      bodies_.begin(), bodies_.end(), [](const auto& b) { return b->vehicle != nullptr; }));
}

int BulletPhysics::groundedWheels(const SceneObject& o) const {
  const Body* b = bodyOf(o);
  if (!b || !b->vehicle) return -1;
  int n = 0;
  for (int i = 0; i < b->vehicle->vehicle->getNumWheels(); ++i)
    n += b->vehicle->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
  return n;
}

}  // namespace nh
