#include "backends/bullet/BulletPhysics.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "backends/bullet/GroundAwareVehicle.h"
#include "backends/bullet/StaticBatch.h"
#include "backends/bullet/WheelRaycaster.h"
#include "platform/components/CapsuleCollider.h"
#include "platform/components/Collider.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/MeshCollider.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/SphereCollider.h"
#include "platform/components/TerrainCollider.h"
#include "platform/components/WheelSet.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/kits/CarMover.h"
#include "platform/kits/TruckModel.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/WaypointFollower.h"

namespace nh {

namespace {

// Collision groups: static ground meets dynamic bodies; kinematic bodies (traffic, walkers, lifts)
// push dynamic ones; trigger volumes see dynamic and kinematic bodies, never the ground.
constexpr int kStatic = 1 << 6;
constexpr int kDynamic = 1 << 7;
constexpr int kKinematic = 1 << 8;
constexpr int kSensor = 1 << 9;
constexpr int kStaticMask = kDynamic;
constexpr int kDynamicMask = kStatic | kDynamic | kKinematic | kSensor;
constexpr int kKinematicMask = kDynamic | kSensor;
constexpr int kSensorMask = kDynamic | kKinematic;
constexpr int kWheelRayMask = kStatic | kDynamic | kKinematic;

constexpr float kGroundFriction = 0.9f;   // of every static collider
constexpr float kAngularDamping = 0.05f;  // per second: a small constant of every body
constexpr float kMaxSpeed = 150;          // m/s: anything faster is a fault being resolved
constexpr float kMaxSpin = 20;            // radians per second
// A kinematic body that jumps further than this in one step (metres) was placed, not moved.
constexpr float kKinematicJump = 5;
constexpr int kSolverIterations = 10;  // holds a trailer twice its truck's mass
// At rest (m/s, rad/s) a body within these of its object's pose (metres, degrees) leaves the
// object alone.
constexpr float kRestSpeed = 0.05f;
constexpr float kRestBand = 0.005f;
constexpr float kRestTurn = 0.2f;  // a heavy trailer on a lighter truck needs many

btVector3 bt(Vec3 v) {
  return {v.x, v.y, v.z};
}
btQuaternion bt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
Vec3 nhv(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
Quat nhq(const btQuaternion& q) {
  return Quat{q.w(), q.x(), q.y(), q.z()}.normalized();
}
btTransform worldOf(const SceneObject& o) {
  return btTransform(bt(o.rotation()), bt(o.position()));
}
Vec3 worldScale(const SceneObject& o) {
  const Vec3 s = o.worldScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}
bool finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool alwaysStatic(const Collider& c) {
  return dynamic_cast<const MeshCollider*>(&c) || dynamic_cast<const TerrainCollider*>(&c);
}
// Traffic cars and walkers are moved by their kits: kinematic, whatever their flag says (a car's
// flag is the game's "frozen" switch, which its mover obeys).
bool movedByItsTransform(const Rigidbody& rb) {
  const SceneObject* o = rb.object();
  return rb.isKinematic || (o && (o->get<CarMover>() || o->get<WaypointFollower>()));
}
bool live(const Component& c) {
  return c.attached() && c.object() && !c.object()->destroyed() && c.isActiveAndEnabled();
}

// Scene order, as the engine numbers it (active scene before the survivors, depth first).
bool sceneOrderLess(const SceneObject* a, const SceneObject* b) {
  if (a == b) return false;
  return a->engine().sceneOrderLess(*a, *b);
}

// A collision shape with the storage it borrows (triangle and height data) kept beside it.
struct ShapeBuild {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::vector<int> indices;
  std::vector<btScalar> floats;  // vertices or heights
  btVector3 offset{0, 0, 0};     // of the shape's centre from the collider's object, local
};

// Builds the shape of one collider, scaled by `scale`; nothing (and an error) for bad data.
ShapeBuild makeShape(const Collider& c, Vec3 scale) {
  ShapeBuild s;
  auto error = [&](const std::string& what) {
    c.engine().events().error("physics: " + c.object()->path() + ": " + c.className() + ": " +
                              what);
    return ShapeBuild{};
  };
  if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    const Vec3 h{std::max(0.005f, std::fabs(box->size.x * scale.x) / 2),
                 std::max(0.005f, std::fabs(box->size.y * scale.y) / 2),
                 std::max(0.005f, std::fabs(box->size.z * scale.z) / 2)};
    if (!finite(h) || !finite(box->center)) return error("size is not finite");
    const btVector3 offset =
        bt(Vec3{box->center.x * scale.x, box->center.y * scale.y, box->center.z * scale.z});
    s.shape = std::make_unique<btBoxShape>(bt(h));
    s.offset = offset;
  } else if (const auto* ball = dynamic_cast<const SphereCollider*>(&c)) {
    const float r = std::max(0.005f, ball->radius * std::max({scale.x, scale.y, scale.z}));
    if (!std::isfinite(r) || !finite(ball->center)) return error("radius is not finite");
    s.shape = std::make_unique<btSphereShape>(r);
    s.offset = bt(ball->center);
  } else if (const auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
    const float r = std::max(0.005f, cap->radius * std::max(scale.x, scale.z));
    const float h = std::max(0.0f, cap->height * scale.y - 2 * r);
    if (!std::isfinite(r) || !std::isfinite(h)) return error("size is not finite");
    s.shape = std::make_unique<btCapsuleShape>(r, h);
    s.offset = bt(cap->center);
  } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
    const auto n = static_cast<int>(mesh->vertices.size());
    if (mesh->triangles.empty() || mesh->triangles.size() % 3 != 0)
      return error("triangles must be a non-empty list of vertex index triples");
    for (int i : mesh->triangles) {
      if (i < 0 || i >= n) return error("triangle vertex " + std::to_string(i) + " out of range");
    }
    for (Vec3 v : mesh->vertices) {
      if (!finite(v)) return error("vertex is not finite");
      s.floats.insert(s.floats.end(), {v.x * scale.x, v.y * scale.y, v.z * scale.z});
    }
    s.indices = mesh->triangles;
    s.mesh = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(s.indices.size() / 3),
                                                          s.indices.data(), 3 * sizeof(int), n,
                                                          s.floats.data(), 3 * sizeof(btScalar));
    s.shape = std::make_unique<btBvhTriangleMeshShape>(s.mesh.get(), true);
  } else if (const auto* land = dynamic_cast<const TerrainCollider*>(&c)) {
    if (land->columns < 2 || land->rows < 2 ||
        land->heights.size() !=
            static_cast<std::size_t>(land->columns) * static_cast<std::size_t>(land->rows))
      return error("needs columns x rows heights, at least 2 x 2");
    if (!(land->cellSize > 0) || !std::isfinite(land->cellSize))
      return error("cellSize must be above 0");
    float lo = land->heights[0], hi = land->heights[0];
    for (float h : land->heights) {
      if (!std::isfinite(h)) return error("height is not finite");
      lo = std::min(lo, h);
      hi = std::max(hi, h);
    }
    s.floats.assign(land->heights.begin(), land->heights.end());
    auto terrain = std::make_unique<btHeightfieldTerrainShape>(
        land->columns, land->rows, s.floats.data(), btScalar(1), lo, hi, 1, PHY_FLOAT, false);
    terrain->setLocalScaling(
        btVector3(land->cellSize * scale.x, scale.y, land->cellSize * scale.z));
    // Bullet centres a heightfield between its lowest and highest sample.
    s.offset = btVector3(0, (lo + hi) / 2 * scale.y, 0);
    s.shape = std::move(terrain);
  }
  return s;
}

}  // namespace

// A volume never pairs with its own body (a walker's capsule inside its own zone): that pair
// would cost a penetration search every substep and is never reported anyway. A volume's user
// pointer holds its own body's collision object.
struct OwnVolumeFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if ((p0->m_collisionFilterGroup & kSensor) && a->getUserPointer() == b) return false;
    if ((p1->m_collisionFilterGroup & kSensor) && b->getUserPointer() == a) return false;
    return true;
  }
};

// --- records ---------------------------------------------------------------------------------

struct BulletPhysics::Vehicle {
  VehicleController* kit = nullptr;  // a truck's driving, or
  WheelSet* wheels = nullptr;        // a trailer's unpowered wheels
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
    return owner * btTransform(btQuaternion::getIdentity(), bt(com));
  }
  btTransform ownerFromBody() const {
    return body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -bt(com));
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

// --- world -----------------------------------------------------------------------------------

namespace {
// Bullet's pools start at 4,096 contact manifolds and as many collision algorithms (about 4 MB);
// the game's worlds keep tens of each alive. Past a pool's end Bullet allocates the rest one by
// one, so the size changes memory only.
btDefaultCollisionConstructionInfo poolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}
}  // namespace

BulletPhysics::BulletPhysics()
    : config_(std::make_unique<btDefaultCollisionConfiguration>(poolSizes())),
      dispatcher_(std::make_unique<StaticBatch::Dispatcher>(config_.get())),
      volumeFilter_(std::make_unique<OwnVolumeFilter>()),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      ghostCallback_(std::make_unique<btGhostPairCallback>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())),
      batch_(std::make_unique<StaticBatch>(*world_, kStatic, kStaticMask, kGroundFriction)) {
  world_->setGravity(btVector3(0, -kGravity, 0));
  broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(ghostCallback_.get());
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(volumeFilter_.get());
  world_->getSolverInfo().m_numIterations = kSolverIterations;
  // Ground and volumes do not move by themselves: their bounds are refreshed when they are
  // placed, not at every substep.
  world_->setForceUpdateAllAabbs(false);
  // A placement into a wall is pushed out apart from the velocities, a fifth of the way per
  // substep.
  world_->getSolverInfo().m_splitImpulse = true;
  world_->getSolverInfo().m_erp2 = 0.2f;
}

BulletPhysics::~BulletPhysics() {
  while (!joints_.empty()) removeJoint(*joints_.back()->joint);
  while (!ghosts_.empty()) removeGhost(*ghosts_.back()->collider);
  while (!bodies_.empty()) removeBody(*bodies_.back());
}

// --- hooks -----------------------------------------------------------------------------------

namespace {
bool concernsPhysics(const Component& c) {
  return dynamic_cast<const Rigidbody*>(&c) || dynamic_cast<const Collider*>(&c) ||
         dynamic_cast<const ConfigurableJoint*>(&c) || dynamic_cast<const WheelSet*>(&c) ||
         dynamic_cast<const VehicleController*>(&c);
}
}  // namespace

Rigidbody* BulletPhysics::nearestBody(const SceneObject& o) const {
  for (const SceneObject* at = &o; at; at = at->parent()) {
    if (auto* rb = at->get<Rigidbody>()) return rb;
  }
  return nullptr;
}

void BulletPhysics::markDirty(Component* c) {
  if (std::find(dirty_.begin(), dirty_.end(), c) == dirty_.end()) dirty_.push_back(c);
}

void BulletPhysics::componentActivated(Component& c) {
  if (!c.object() || !concernsPhysics(c)) return;
  if (auto* rb = dynamic_cast<Rigidbody*>(&c)) {
    markDirty(rb);
  } else if (auto* col = dynamic_cast<Collider*>(&c)) {
    Rigidbody* rb = nearestBody(*col->object());
    if (rb && !col->isTrigger && !alwaysStatic(*col)) {
      markDirty(rb);
      // It may have been static or a volume before it joined a body.
      markDirty(col);
    } else {
      markDirty(col);
    }
    if (rb) markDirty(rb);
  } else if (auto* j = dynamic_cast<ConfigurableJoint*>(&c)) {
    markDirty(j);
    if (std::find(jointComponents_.begin(), jointComponents_.end(), j) == jointComponents_.end())
      jointComponents_.push_back(j);
  } else if (dynamic_cast<WheelSet*>(&c) || dynamic_cast<VehicleController*>(&c)) {
    if (Rigidbody* rb = c.object()->get<Rigidbody>()) markDirty(rb);
  }
}

void BulletPhysics::componentDeactivated(Component& c) {
  componentActivated(c);  // a rebuild finds it gone
}

void BulletPhysics::componentDestroyed(Component& c) {
  std::erase(dirty_, &c);
  std::erase_if(pairs_, [&](const Pair& p) { return p.volume == &c; });
  std::erase_if(overlapPairs_,
                [&](const ColliderPair& p) { return p.volume == &c || p.other == &c; });
  if (auto* rb = dynamic_cast<Rigidbody*>(&c)) {
    if (auto it = bodyByKey_.find(rb); it != bodyByKey_.end()) removeBody(*it->second);
    for (auto& j : joints_) {
      if (j->connected == rb) markDirty(j->joint);
    }
  } else if (auto* col = dynamic_cast<Collider*>(&c)) {
    if (auto it = bodyByKey_.find(col); it != bodyByKey_.end()) removeBody(*it->second);
    removeGhost(*col);
    batch_->remove(*col);
    for (auto& b : bodies_) {
      if (std::erase(b->colliders, col) > 0 && b->rb) markDirty(b->rb);
    }
  } else if (auto* j = dynamic_cast<ConfigurableJoint*>(&c)) {
    removeJoint(*j);
    std::erase(jointComponents_, j);
  } else if (dynamic_cast<WheelSet*>(&c) || dynamic_cast<VehicleController*>(&c)) {
    for (auto& b : bodies_) {
      if (b->vehicle && (b->vehicle->kit == &c || b->vehicle->wheels == &c)) {
        world_->removeAction(b->vehicle->vehicle.get());
        b->vehicle.reset();
        if (b->rb) markDirty(b->rb);
      }
    }
  }
}

void BulletPhysics::sceneEnded(Scene& scene) {
  auto inScene = [&](const Component* c) {
    return c && c->object() && c->object()->scene() == &scene;
  };
  std::erase_if(dirty_, inScene);
  std::erase_if(jointComponents_, inScene);
  std::vector<ConfigurableJoint*> joints;
  for (auto& j : joints_) {
    if (inScene(j->joint) || (j->a && j->a->owner->scene() == &scene) ||
        (j->b && j->b->owner->scene() == &scene))
      joints.push_back(j->joint);
  }
  for (auto* j : joints) removeJoint(*j);
  std::vector<Collider*> ghosts;
  for (auto& g : ghosts_) {
    if (inScene(g->collider)) ghosts.push_back(g->collider);
  }
  for (auto* g : ghosts) removeGhost(*g);
  std::vector<Body*> bodies;
  for (auto& b : bodies_) {
    if (b->owner->scene() == &scene) bodies.push_back(b.get());
  }
  for (auto* b : bodies) removeBody(*b);
  batch_->sceneEnded(scene);
  std::erase_if(pairs_, [&](const Pair& p) { return inScene(p.volume); });
}

// --- building --------------------------------------------------------------------------------

void BulletPhysics::rebuild() {
  batch_->settle();
  if (dirty_.empty()) return;
  std::vector<Component*> work;
  work.swap(dirty_);
  // Bodies first, so joints and volumes find the bodies they belong to.
  for (Component* c : work) {
    if (auto* rb = dynamic_cast<Rigidbody*>(c)) rebuildBody(*rb);
  }
  for (Component* c : work) {
    if (auto* col = dynamic_cast<Collider*>(c)) rebuildCollider(*col);
  }
  for (Component* c : work) {
    if (auto* j = dynamic_cast<ConfigurableJoint*>(c)) rebuildJoint(*j);
  }
  // Rebuilding a body detaches its joints; they come back in the same pass.
  std::vector<Component*> again;
  again.swap(dirty_);
  for (Component* c : again) {
    if (auto* j = dynamic_cast<ConfigurableJoint*>(c)) {
      rebuildJoint(*j);
    } else {
      dirty_.push_back(c);
    }
  }
  batch_->settle();
}

void BulletPhysics::rebuildBody(Rigidbody& rb) {
  Vec3 keepVel = rb.velocity, keepSpin = rb.angularVelocity;
  if (auto it = bodyByKey_.find(&rb); it != bodyByKey_.end()) {
    Body& old = *it->second;
    if (old.body && !old.kinematic) {
      keepVel = nhv(old.body->getLinearVelocity());
      keepSpin = nhv(old.body->getAngularVelocity());
    }
    removeBody(old);
  }
  SceneObject* owner = rb.object();
  if (!owner || owner->destroyed() || !owner->activeInHierarchy()) return;

  auto b = std::make_unique<Body>();
  b->rb = &rb;
  b->owner = owner;
  b->kinematic = movedByItsTransform(rb);
  b->builtMass = rb.mass;
  b->com = rb.centerOfMass;
  b->order = nextOrder_++;
  b->compound = std::make_unique<btCompoundShape>();
  const btTransform ownerInv = worldOf(*owner).inverse();
  // Solid colliders of the owner and of descendants with no body of their own.
  auto collect = [&](auto& self, SceneObject& o) -> void {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    if (&o != owner && o.get<Rigidbody>()) return;
    for (const auto& comp : o.components()) {
      auto* col = dynamic_cast<Collider*>(comp.get());
      if (!col || !col->enabled() || col->isTrigger || alwaysStatic(*col)) continue;
      ShapeBuild s = makeShape(*col, worldScale(o));
      if (!s.shape) continue;
      const btTransform local =
          ownerInv * worldOf(o) * btTransform(btQuaternion::getIdentity(), s.offset);
      b->compound->addChildShape(btTransform(btQuaternion::getIdentity(), -bt(b->com)) * local,
                                 s.shape.get());
      b->parts.push_back(std::move(s));
      b->colliders.push_back(col);
    }
    for (const auto& ch : o.children()) self(self, *ch);
  };
  collect(collect, *owner);
  if (b->parts.empty()) {
    // A body with no shape can still be placed and moved: a small ball that touches nothing.
    ShapeBuild s;
    s.shape = std::make_unique<btSphereShape>(0.1f);
    b->compound->addChildShape(btTransform::getIdentity(), s.shape.get());
    b->parts.push_back(std::move(s));
  }
  const float mass = b->kinematic ? 0.0f : std::max(1.0f, std::isfinite(rb.mass) ? rb.mass : 1.0f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0) b->compound->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b->compound.get(), inertia);
  info.m_friction = 0.8f;
  info.m_restitution = 0;
  info.m_angularDamping = kAngularDamping;
  b->body = std::make_unique<btRigidBody>(info);
  b->body->setWorldTransform(b->bodyFromOwner(worldOf(*owner)));
  b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
  b->body->setActivationState(DISABLE_DEACTIVATION);
  b->body->setUserPointer(b.get());
  if (b->colliders.empty()) {
    // Nothing solid (a body of trigger volumes only): it touches nothing, and with nothing to
    // stand on it does not fall either; it moves by its velocity alone.
    b->body->setCollisionFlags(b->body->getCollisionFlags() |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->body->setGravity(btVector3(0, 0, 0));
  }
  if (b->kinematic) {
    b->body->setCollisionFlags(b->body->getCollisionFlags() |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
    world_->addRigidBody(b->body.get(), kKinematic, kKinematicMask);
  } else {
    b->body->setLinearVelocity(bt(finite(keepVel) ? keepVel : Vec3{}));
    b->body->setAngularVelocity(bt(finite(keepSpin) ? keepSpin : Vec3{}));
    world_->addRigidBody(b->body.get(), kDynamic, kDynamicMask);
  }
  b->version = owner->hierarchyTransformVersion();
  b->placedPos = owner->position();
  b->placedRot = owner->rotation();
  rb.velocity = b->kinematic ? Vec3{} : nhv(b->body->getLinearVelocity());
  rb.angularVelocity = b->kinematic ? Vec3{} : nhv(b->body->getAngularVelocity());
  b->lastVel = rb.velocity;
  b->lastSpin = rb.angularVelocity;
  Body& ref = *b;
  bodyByKey_[&rb] = b.get();
  bodies_.push_back(std::move(b));
  if (!ref.kinematic) buildVehicle(ref);
  // Joints on this body or coupled to it hold the old one: build them again.
  for (const auto& j : joints_) {
    if (j->joint->object() == owner || j->connected == &rb) markDirty(j->joint);
  }
  if (auto* j = owner->get<ConfigurableJoint>()) markDirty(j);
  for (const auto& j : joints_) {
    if (j->joint->connectedBody == &rb) markDirty(j->joint);
  }
}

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
  auto* kit = b.owner->get<VehicleController>();
  auto* set = b.owner->get<WheelSet>();
  if (set && !set->enabled()) set = nullptr;
  if (!kit && !set) return;

  auto v = std::make_unique<Vehicle>();
  v->kit = kit;
  v->wheels = kit ? nullptr : set;
  std::vector<Vec3> hubs;
  float radius = 0.5f, rest = TruckModel::kSuspensionRest, stiffness = TruckModel::kStiffness;
  if (kit) {
    const TruckModel& m = kit->truckModel();
    radius = m.wheelRadius;
    v->grip = m.grip;
    const float y = TruckModel::hubHeight(radius, 4);
    const float x = m.track / 2;
    const float front = m.frontAxleZ, back = m.frontAxleZ - m.wheelbase;
    hubs = {{-x, y, front}, {x, y, front}, {-x, y, back}, {x, y, back}};
  } else {
    radius = std::max(0.05f, set->radius);
    rest = std::max(0.05f, set->suspensionRest);
    stiffness = std::max(1.0f, set->stiffness);
    v->grip = set->grip;
    const float y = TruckModel::hubHeight(radius, static_cast<int>(set->wheels.size()),
                                          TruckModel::kRideHeight, rest, stiffness);
    for (Vec3 w : set->wheels) hubs.push_back({w.x, y + w.y, w.z});
  }
  if (hubs.empty()) return;
  const float mass = std::max(1.0f, b.rb->mass);
  v->tuning.m_suspensionStiffness = stiffness;
  v->tuning.m_suspensionCompression = TruckModel::kCompressionDamping;
  v->tuning.m_suspensionDamping = TruckModel::kRelaxationDamping;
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
    const bool front = kit && i < 2;
    btWheelInfo& w = v->vehicle->addWheel(bt(p), down, axle, rest, radius, v->tuning, front);
    clearUnsetWheelState(w);
    w.m_rollInfluence = TruckModel::kRollInfluence;
    // addWheel placed the wheel by its unset spring length: place it again.
    v->vehicle->updateWheelTransform(static_cast<int>(i), false);
    v->rear.push_back(hubs[i].z < b.com.z);
  }
  world_->addAction(v->vehicle.get());
  b.vehicle = std::move(v);
}

void BulletPhysics::rebuildCollider(Collider& c) {
  if (auto it = bodyByKey_.find(&c); it != bodyByKey_.end()) removeBody(*it->second);
  removeGhost(c);
  batch_->remove(c);
  if (!live(c)) return;
  SceneObject& o = *c.object();
  Rigidbody* rb = nearestBody(o);
  if (!c.isTrigger && rb && !alwaysStatic(c)) return;  // part of its body's shape

  ShapeBuild s = makeShape(c, worldScale(o));
  if (!s.shape) return;
  const btTransform at = worldOf(o) * btTransform(btQuaternion::getIdentity(), s.offset);
  if (c.isTrigger) {
    auto g = std::make_unique<Ghost>();
    g->collider = &c;
    g->ghost = std::make_unique<btPairCachingGhostObject>();
    g->ghost->setCollisionShape(s.shape.get());
    g->ghost->setWorldTransform(at);
    g->ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    const Body* own = bodyOf(o);
    g->ghost->setUserPointer(own ? own->body.get() : nullptr);
    g->shape = std::move(s);
    g->lastPos = o.position();
    g->lastRot = o.rotation();
    g->lastScale = worldScale(o);
    g->version = o.hierarchyTransformVersion();
    world_->addCollisionObject(g->ghost.get(), kSensor, kSensorMask);
    g->ghost->setActivationState(ISLAND_SLEEPING);  // its bounds move only when placed
    ghosts_.push_back(std::move(g));
    return;
  }
  if (StaticBatch::takes(c)) {
    batch_->add(c, std::move(s.shape), at);
    return;
  }
  auto b = std::make_unique<Body>();
  b->staticCollider = &c;
  b->owner = &o;
  b->order = nextOrder_++;
  b->compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, s.shape.get());
  info.m_friction = kGroundFriction;
  b->body = std::make_unique<btRigidBody>(info);
  b->body->setWorldTransform(at);
  b->body->setUserPointer(b.get());
  b->parts.push_back(std::move(s));
  b->colliders.push_back(&c);
  world_->addRigidBody(b->body.get(), kStatic, kStaticMask);
  b->body->setActivationState(ISLAND_SLEEPING);
  bodyByKey_[&c] = b.get();
  bodies_.push_back(std::move(b));
}

void BulletPhysics::rebuildJoint(ConfigurableJoint& j) {
  removeJoint(j);
  if (!live(j) || !j.connectedBody) return;
  Rigidbody* own = j.object()->get<Rigidbody>();
  if (!own) return;
  auto ia = bodyByKey_.find(own);
  auto ib = bodyByKey_.find(j.connectedBody);
  if (ia == bodyByKey_.end() || ib == bodyByKey_.end() || ia->second == ib->second) return;
  Body& a = *ia->second;
  Body& b = *ib->second;
  // Coupled far from its truck (waiting at its own spawn), a trailer is not dragged across the
  // map: the joint takes hold once the anchors meet.
  if (auto gap = hitchGap(j); !gap || *gap > kEngageGap) return;
  auto rec = std::make_unique<Joint>();
  rec->joint = &j;
  rec->connected = j.connectedBody;
  rec->a = &a;
  rec->b = &b;
  const btTransform frameA(btQuaternion::getIdentity(), bt(j.anchor - a.com));
  // The connected anchor's frame starts turned like the trailer, so the limits count from the
  // coupled pose.
  const btQuaternion relative =
      bt((b.owner->rotation().inverse() * a.owner->rotation()).normalized());
  const btTransform frameB(relative, bt(j.connectedAnchor - b.com));
  rec->constraint =
      std::make_unique<btGeneric6DofSpring2Constraint>(*a.body, *b.body, frameA, frameB, RO_YXZ);
  auto rad = [](float deg) { return std::clamp(std::fabs(deg), 0.0f, 179.0f) * SIMD_PI / 180; };
  rec->constraint->setLinearLowerLimit(btVector3(0, 0, 0));
  rec->constraint->setLinearUpperLimit(btVector3(0, 0, 0));
  rec->constraint->setAngularLowerLimit(
      btVector3(-rad(j.pitchLimit), -rad(j.yawLimit), -rad(j.rollLimit)));
  rec->constraint->setAngularUpperLimit(
      btVector3(rad(j.pitchLimit), rad(j.yawLimit), rad(j.rollLimit)));
  world_->addConstraint(rec->constraint.get(), true);  // truck and trailer do not collide
  if (a.vehicle) a.vehicle->raycaster->setCoupled(b.body.get());
  if (b.vehicle) b.vehicle->raycaster->setCoupled(a.body.get());
  joints_.push_back(std::move(rec));
}

// --- removal ---------------------------------------------------------------------------------

void BulletPhysics::detachJointsOf(const Body& b) {
  std::vector<ConfigurableJoint*> gone;
  for (auto& j : joints_) {
    if (j->a == &b || j->b == &b) gone.push_back(j->joint);
  }
  for (auto* j : gone) {
    removeJoint(*j);
    markDirty(j);
  }
}

void BulletPhysics::removeBody(Body& b) {
  detachJointsOf(b);
  std::erase_if(pairs_, [&](const Pair& p) { return p.body == &b; });
  if (b.vehicle) world_->removeAction(b.vehicle->vehicle.get());
  if (b.body) world_->removeRigidBody(b.body.get());
  bodyByKey_.erase(b.rb ? static_cast<const Component*>(b.rb) : b.staticCollider);
  std::erase_if(bodies_, [&](const std::unique_ptr<Body>& p) { return p.get() == &b; });
}

void BulletPhysics::removeGhost(Collider& c) {
  auto it = std::find_if(ghosts_.begin(), ghosts_.end(),
                         [&](const std::unique_ptr<Ghost>& g) { return g->collider == &c; });
  if (it == ghosts_.end()) return;
  world_->removeCollisionObject((*it)->ghost.get());
  std::erase_if(pairs_, [&](const Pair& p) { return p.volume == &c; });
  ghosts_.erase(it);
}

void BulletPhysics::removeJoint(ConfigurableJoint& j) {
  auto it = std::find_if(joints_.begin(), joints_.end(),
                         [&](const std::unique_ptr<Joint>& r) { return r->joint == &j; });
  if (it == joints_.end()) return;
  world_->removeConstraint((*it)->constraint.get());
  if ((*it)->a && (*it)->a->vehicle) (*it)->a->vehicle->raycaster->setCoupled(nullptr);
  if ((*it)->b && (*it)->b->vehicle) (*it)->b->vehicle->raycaster->setCoupled(nullptr);
  joints_.erase(it);
}

// --- stepping --------------------------------------------------------------------------------

BulletPhysics::Body* BulletPhysics::bodyOf(const SceneObject& o) const {
  Rigidbody* rb = nearestBody(o);
  if (!rb) return nullptr;
  auto it = bodyByKey_.find(rb);
  return it == bodyByKey_.end() ? nullptr : it->second;
}

void BulletPhysics::noticeGameWrites() {
  // Fields the game writes without telling the world: a new mass or kinematic flag rebuilds the
  // body, a new connected body the joint.
  for (auto& bp : bodies_) {
    Body& b = *bp;
    if (b.rb && (movedByItsTransform(*b.rb) != b.kinematic || b.rb->mass != b.builtMass))
      markDirty(b.rb);
  }
  for (ConfigurableJoint* j : jointComponents_) {
    auto it = std::find_if(joints_.begin(), joints_.end(),
                           [&](const std::unique_ptr<Joint>& r) { return r->joint == j; });
    const Rigidbody* built = it == joints_.end() ? nullptr : (*it)->connected;
    if (built != j->connectedBody) {
      // Not holding yet: the anchors are checked again every step.
      markDirty(j);
    }
  }
}

void BulletPhysics::syncBefore() {
  // Placements by the game (a spawn point, the console): the body goes there keeping its
  // velocity. Velocities the game wrote are taken too.
  std::vector<std::pair<Body*, btTransform>> moved;  // dynamic bodies placed, with their old pose
  for (auto& bp : bodies_) {
    Body& b = *bp;
    if (!b.rb || b.kinematic || b.frozen) continue;
    if (std::isnan(b.rb->drag)) b.rb->drag = 0;  // a NaN drag brakes nothing
    const std::uint64_t version = b.owner->hierarchyTransformVersion();
    if (version != b.version && finite(b.owner->position())) {
      moved.emplace_back(&b, b.ownerFromBody());
      b.placedPos = b.owner->position();
      b.placedRot = b.owner->rotation();
      b.body->setWorldTransform(b.bodyFromOwner(worldOf(*b.owner)));
      b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
      b.body->clearForces();
    }
    b.version = version;
    if (!(b.rb->velocity == b.lastVel) && finite(b.rb->velocity))
      b.body->setLinearVelocity(bt(b.rb->velocity));
    if (!(b.rb->angularVelocity == b.lastSpin) && finite(b.rb->angularVelocity))
      b.body->setAngularVelocity(bt(b.rb->angularVelocity));
  }
  // A placed truck brings its coupled trailer along unless the trailer was placed too.
  for (auto& [truck, before] : moved) {
    for (auto& j : joints_) {
      if (j->b != truck) continue;
      Body& trailer = *j->a;
      const bool placedToo = std::any_of(moved.begin(), moved.end(),
                                         [&](const auto& m) { return m.first == &trailer; });
      if (placedToo || trailer.frozen) continue;
      const btTransform delta = truck->ownerFromBody() * before.inverse();
      const btTransform ownerNow = delta * trailer.ownerFromBody();
      trailer.owner->setPoseFromPhysics(nhv(ownerNow.getOrigin()), nhq(ownerNow.getRotation()));
      trailer.placedPos = trailer.owner->position();
      trailer.placedRot = trailer.owner->rotation();
      trailer.body->setWorldTransform(trailer.bodyFromOwner(worldOf(*trailer.owner)));
      trailer.body->setInterpolationWorldTransform(trailer.body->getWorldTransform());
    }
  }
  // Volumes follow their objects: those on a body every step, the others when the game moves
  // them.
  for (auto& g : ghosts_) {
    const SceneObject& o = *g->collider->object();
    const Body* own = bodyOf(o);
    g->ghost->setUserPointer(own ? own->body.get() : nullptr);
    const std::uint64_t version = o.hierarchyTransformVersion();
    if (!own && version == g->version) continue;
    g->version = version;
    const Vec3 p = o.position();
    const Quat q = o.rotation();
    if (!(p == g->lastPos) || !(q == g->lastRot)) {
      if (!(worldScale(o) == g->lastScale)) {
        markDirty(g->collider);
        continue;
      }
      g->ghost->setWorldTransform(worldOf(o) *
                                  btTransform(btQuaternion::getIdentity(), g->shape.offset));
      world_->updateSingleAabb(g->ghost.get());
      g->lastPos = p;
      g->lastRot = q;
    }
  }
}

void BulletPhysics::applyDrive(double substep) {
  for (auto& bp : bodies_) {
    Body& b = *bp;
    if (!b.vehicle || b.frozen) continue;
    Vehicle& v = *b.vehicle;
    VehicleDrive d;
    float brakeDecel = 6;
    if (v.kit) {
      d = v.kit->drive();
      brakeDecel = v.kit->truckModel().brakeDecel;
    } else {
      // A trailer brakes with the truck it is coupled to.
      d.rolling = TruckModel::kRollingResistance;
      for (auto& j : joints_) {
        if (j->a == &b && j->b->vehicle && j->b->vehicle->kit) {
          const VehicleDrive& truck = j->b->vehicle->kit->drive();
          d.brake = truck.brake;
          d.handbrake = truck.handbrake;
          brakeDecel = j->b->vehicle->kit->truckModel().brakeDecel;
        }
      }
    }
    const int n = v.vehicle->getNumWheels();
    int driven = 0;
    for (int i = 0; i < n; ++i) driven += v.kit && v.rear[static_cast<std::size_t>(i)] ? 1 : 0;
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
      if (v.kit && i < 2) v.vehicle->setSteeringValue(d.steering * SIMD_PI / 180, i);
    }
  }
}

void BulletPhysics::freeze(Body& b, const std::string& why) {
  b.frozen = true;
  b.body->setLinearVelocity(btVector3(0, 0, 0));
  b.body->setAngularVelocity(btVector3(0, 0, 0));
  b.body->setActivationState(DISABLE_SIMULATION);
  b.body->setMassProps(0, btVector3(0, 0, 0));
  b.owner->engine().events().error("physics: " + b.owner->path() + " " + why + "; frozen");
}

void BulletPhysics::step(double seconds) {
  noticeGameWrites();
  rebuild();
  syncBefore();
  rebuild();
  if (!(seconds > 0)) return;
  const double h = seconds / kSubsteps;
  // Kinematic bodies glide from where they were to where their transforms are now.
  struct Glide {
    Body* b;
    btTransform from, to;
  };
  std::vector<Glide> glides;
  for (auto& bp : bodies_) {
    Body& b = *bp;
    if (!b.kinematic) continue;
    const btTransform to = b.bodyFromOwner(worldOf(*b.owner));
    btTransform from = b.body->getWorldTransform();
    if ((to.getOrigin() - from.getOrigin()).length() > kKinematicJump) {
      from = to;
      b.body->setInterpolationWorldTransform(to);
    }
    glides.push_back({&b, from, to});
  }
  applyDrive(h);
  impacts_.clear();
  for (int i = 1; i <= kSubsteps; ++i) {
    const btScalar t = btScalar(i) / kSubsteps;
    if (i == kSubsteps) {
      for (auto& bp : bodies_) bp->before = bp->body->getWorldTransform().getOrigin();
    }
    for (auto& g : glides) {
      btTransform at;
      at.setOrigin(g.from.getOrigin().lerp(g.to.getOrigin(), t));
      at.setRotation(g.from.getRotation().slerp(g.to.getRotation(), t));
      g.b->body->setWorldTransform(at);
    }
    world_->stepSimulation(btScalar(h), 0, btScalar(h));
    measureImpacts();
  }
  writeBack(h);
  measureOverlaps();
}

namespace {
// m/s: the mean velocity, at their contacts, of the bodies under a vehicle's grounded wheels (0
// on static ground or in the air).
btVector3 groundVelocity(const btRaycastVehicle& v) {
  btVector3 sum(0, 0, 0);
  int n = 0;
  for (int i = 0; i < v.getNumWheels(); ++i) {
    const btWheelInfo::RaycastInfo& ray = v.getWheelInfo(i).m_raycastInfo;
    if (!ray.m_isInContact || !ray.m_groundObject) continue;
    const auto* under = static_cast<const btRigidBody*>(ray.m_groundObject);
    sum += under->getVelocityInLocalPoint(ray.m_contactPointWS - under->getCenterOfMassPosition());
    ++n;
  }
  return n > 0 ? sum / btScalar(n) : sum;
}
}  // namespace

void BulletPhysics::writeBack(double substep) {
  for (auto& bp : bodies_) {
    Body& b = *bp;
    if (!b.rb) continue;
    if (b.kinematic) {
      b.rb->velocity = nhv(b.body->getLinearVelocity());
      b.lastVel = b.rb->velocity;
      continue;
    }
    if (b.frozen) continue;
    btRigidBody& body = *b.body;
    // Drag, the game's brake: once per engine step, after the forces. A vehicle brakes against
    // what its wheels stand on, so a truck held by drag on a rising lift rises with it instead of
    // sinking onto its frame.
    const float drag = std::max(0.0f, b.rb->drag);
    const btVector3 ground = b.vehicle ? groundVelocity(*b.vehicle->vehicle) : btVector3(0, 0, 0);
    btVector3 vel = ground + (body.getLinearVelocity() - ground) / (1 + drag * 0.02f);
    btVector3 spin = body.getAngularVelocity();
    if (!vel.fuzzyZero() && vel.length() > kMaxSpeed) vel *= kMaxSpeed / vel.length();
    if (spin.length() > kMaxSpin) spin *= kMaxSpin / spin.length();
    body.setLinearVelocity(vel);
    body.setAngularVelocity(spin);
    // The velocity the game reads is the motion of the last substep: Bullet's own velocity at
    // this point already holds the springs' push against the next substep's gravity, which would
    // show a truck at rest rising at 5 cm/s.
    btVector3 moved =
        ground + ((body.getWorldTransform().getOrigin() - b.before) / btScalar(substep) - ground) /
                     (1 + drag * 0.02f);
    if (moved.length() > kMaxSpeed) moved *= kMaxSpeed / moved.length();
    const btTransform owner = b.ownerFromBody();
    const Vec3 p = nhv(owner.getOrigin());
    if (!finite(p) || !finite(nhv(vel))) {
      freeze(b, "was lost to a numeric fault");
      continue;
    }
    if (p.y < kFloor || std::fabs(p.x) > kWorldExtent || std::fabs(p.z) > kWorldExtent) {
      freeze(b, "left the world at " + formatFloat(p.x) + " " + formatFloat(p.y) + " " +
                    formatFloat(p.z));
      continue;
    }
    // A body settled at rest on its springs within a few millimetres of where the game put it
    // shows exactly there: the object keeps the pose of its spawn point.
    const bool resting = moved.length() < kRestSpeed && spin.length() < kRestSpeed;
    const Quat q = nhq(owner.getRotation());
    if (resting && Vec3::distance(p, b.placedPos) <= kRestBand &&
        Quat::angle(q, b.placedRot) <= kRestTurn) {
      if (!(b.owner->position() == b.placedPos) || !(b.owner->rotation() == b.placedRot))
        b.owner->setPoseFromPhysics(b.placedPos, b.placedRot);
    } else {
      b.owner->setPoseFromPhysics(p, q);
    }
    b.rb->velocity = nhv(moved);
    b.rb->angularVelocity = nhv(spin);
    b.lastVel = b.rb->velocity;
    b.lastSpin = b.rb->angularVelocity;
    if (b.vehicle && b.vehicle->kit) {
      VehicleTelemetry t;
      const btVector3 fwd = owner.getBasis().getColumn(2);
      t.forwardSpeed = static_cast<float>(moved.dot(fwd));
      for (int i = 0; i < b.vehicle->vehicle->getNumWheels(); ++i)
        t.groundedWheels += b.vehicle->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
      b.vehicle->kit->setTelemetry(t);
    }
  }
}

namespace {
struct TouchTest : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() <= 0) touching = true;
    return 0;
  }
};
}  // namespace

void BulletPhysics::measureImpacts() {
  btDispatcher& d = *world_->getDispatcher();
  for (int m = 0; m < d.getNumManifolds(); ++m) {
    const btPersistentManifold& manifold = *d.getManifoldByIndexInternal(m);
    btScalar impulse = 0;  // N s; volumes have no contact response, so theirs stay 0
    for (int k = 0; k < manifold.getNumContacts(); ++k) {
      impulse += manifold.getContactPoint(k).getAppliedImpulse();
    }
    if (impulse <= 0) continue;
    for (const btCollisionObject* o : {manifold.getBody0(), manifold.getBody1()}) {
      // Only rigid bodies carry a Body as their user pointer (a volume's ghost does not).
      const auto* rigid = btRigidBody::upcast(o);
      if (!rigid || rigid->getInvMass() <= 0) continue;
      const auto* body = static_cast<const Body*>(rigid->getUserPointer());
      if (!body || !body->rb || body->kinematic) continue;
      impacts_[body->rb] += static_cast<float>(impulse * rigid->getInvMass());
    }
  }
}

float BulletPhysics::impactSpeed(const Rigidbody& body) const {
  auto it = impacts_.find(&body);
  return it == impacts_.end() ? 0.0f : it->second;
}

void BulletPhysics::measureOverlaps() {
  std::vector<Pair> now;
  for (auto& g : ghosts_) {
    SceneObject& volumeObject = *g->collider->object();
    const Body* own = bodyOf(volumeObject);
    const int n = g->ghost->getNumOverlappingObjects();
    for (int i = 0; i < n; ++i) {
      btCollisionObject* o = g->ghost->getOverlappingObject(i);
      auto* body = static_cast<Body*>(o->getUserPointer());
      // A body with no enabled collider of its own touches no volume.
      if (!body || !body->rb || body == own || body->frozen || body->colliders.empty()) continue;
      TouchTest touch;
      world_->contactPairTest(g->ghost.get(), o, touch);
      if (touch.touching) now.push_back({g->collider, body});
    }
  }
  std::sort(now.begin(), now.end(), [](const Pair& x, const Pair& y) {
    if (x.volume != y.volume) return sceneOrderLess(x.volume->object(), y.volume->object());
    return sceneOrderLess(x.body->owner, y.body->owner);
  });
  now.erase(std::unique(now.begin(), now.end()), now.end());

  auto representative = [](const Body& b) -> Collider* {
    for (Collider* c : b.colliders) {
      if (c->object() == b.owner) return c;
    }
    if (auto* c = b.owner->get<Collider>()) return c;
    return b.colliders.empty() ? nullptr : b.colliders.front();
  };
  overlapPairs_.clear();
  for (const Pair& p : now) {
    if (Collider* other = representative(*p.body)) overlapPairs_.push_back({p.volume, other});
  }
  pairs_ = std::move(now);
}

// --- queries ---------------------------------------------------------------------------------

Vec3 BulletPhysics::velocityOf(const SceneObject& o) const {
  const Rigidbody* rb = nearestBody(o);
  return rb ? velocity(*rb) : Vec3{};
}

Vec3 BulletPhysics::velocity(const Rigidbody& body) const {
  auto it = bodyByKey_.find(&body);
  if (it == bodyByKey_.end()) return body.velocity;
  return it->second->kinematic ? nhv(it->second->body->getLinearVelocity()) : body.velocity;
}

void BulletPhysics::setVelocity(Rigidbody& body, Vec3 v) {
  if (!finite(v)) return;
  body.velocity = v;
  auto it = bodyByKey_.find(&body);
  if (it == bodyByKey_.end()) return;
  Body& b = *it->second;
  if (b.kinematic || b.frozen) return;
  b.body->setLinearVelocity(bt(v));
  b.lastVel = v;
}

void BulletPhysics::teleport(SceneObject& o, Vec3 position, Quat rotation) {
  if (!finite(position)) return;
  o.setPosition(position);
  o.setRotation(rotation);
  // Bodies (and a coupled trailer) follow now, so the next overlaps are those of the new place.
  rebuild();
  syncBefore();
}

std::optional<float> BulletPhysics::hitchGap(const ConfigurableJoint& j) const {
  if (!j.connectedBody || !j.connectedBody->object() || !j.object()) return std::nullopt;
  const SceneObject& a = *j.object();
  const SceneObject& b = *j.connectedBody->object();
  const Vec3 pa = a.position() + a.rotation().rotate(j.anchor);
  const Vec3 pb = b.position() + b.rotation().rotate(j.connectedAnchor);
  return Vec3::distance(pa, pb);
}

std::vector<Collider*> BulletPhysics::contacts(const SceneObject& o) const {
  std::vector<Collider*> out;
  const Body* b = bodyOf(o);
  if (!b) return out;
  for (const Pair& p : pairs_) {
    if (p.body == b) out.push_back(p.volume);
  }
  std::sort(out.begin(), out.end(),
            [](Collider* x, Collider* y) { return sceneOrderLess(x->object(), y->object()); });
  return out;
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

std::optional<CastHit> BulletPhysics::castStatic(Vec3 from, Vec3 to, float radius) const {
  const float length = distance(from, to);
  if (!(length > 0) || !(radius > 0) || !finite(from) || !finite(to)) return std::nullopt;
  const btVector3 a = bt(from), b = bt(to);
  StaticBatch::Sweep hit(a, b);
  // As a dynamic body sees the world, but only its static group: no bodies, no volumes.
  hit.m_collisionFilterGroup = kDynamic;
  hit.m_collisionFilterMask = kStatic;
  btSphereShape ball(radius);
  world_->convexSweepTest(&ball, btTransform(btQuaternion::getIdentity(), a),
                          btTransform(btQuaternion::getIdentity(), b), hit);
  if (!hit.hasHit() || !hit.m_hitCollisionObject) return std::nullopt;
  const auto* body = static_cast<const Body*>(hit.m_hitCollisionObject->getUserPointer());
  CastHit out;
  out.distance = static_cast<float>(hit.m_closestHitFraction) * length;
  out.normal = nhv(hit.m_hitNormalWorld.normalized());
  out.collider =
      body ? body->staticCollider : StaticBatch::colliderOf(*hit.m_hitCollisionObject, hit.part);
  if (!out.collider && body && !body->colliders.empty()) out.collider = body->colliders.front();
  return out;
}

}  // namespace nh
