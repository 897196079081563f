/*
 * Keeps a Bullet world in step with the scene's bodies, colliders, joints and wheels. Activation
 * and deactivation only queue components; destruction and the end of a scene drop their records at
 * once. A step rebuilds what is queued, glides the kinematic bodies through the substeps and then
 * writes the results back. Bodies are rebuilt before colliders and joints, which look them up.
 * Bullet holds plain pointers to what the records own, so an object leaves the world before its
 * record is freed.
 */
#include "backends/bullet/BulletPhysics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "backends/bullet/BulletRecords.h"
#include "backends/bullet/CollisionGroups.h"
#include "backends/bullet/OwnVolumeFilter.h"
#include "backends/bullet/StaticBatch.h"
#include "platform/components/Collider.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/WheelSet.h"
#include "platform/core/Engine.h"

namespace nh {

using namespace bulletmath;
using namespace collision;

namespace {
constexpr float kGroundFriction = 0.9f;   // of every static collider
constexpr float kAngularDamping = 0.05f;  // per second: a small constant of every body
// A kinematic body that jumps further than this in one step (metres) was placed, not moved.
constexpr float kKinematicJump = 5;
constexpr int kSolverIterations = 10;  // holds a trailer twice its truck's mass
}  // namespace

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

// The world keeps plain pointers to the dispatcher, broadphase, solver and configuration, so these
// have to outlive it.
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
  // Bullet's ghost objects learn of their overlaps through this callback; without it the trigger
  // volumes would find nothing.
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
         dynamic_cast<const ConfigurableJoint*>(&c) || dynamic_cast<const WheelSet*>(&c);
}
}  // namespace

// The search starts at the object itself, so the closest body wins: with bodies on a truck and on
// its door, a handle under the door belongs to the door.
Rigidbody* BulletPhysics::nearestBody(const SceneObject& o) const {
  for (const SceneObject* at = &o; at; at = at->parent()) {
    if (auto* rb = at->get<Rigidbody>()) return rb;
  }
  return nullptr;
}

// A component is queued once however many hooks name it. The queue does not own its pointers:
// componentDestroyed and sceneEnded strike them out.
void BulletPhysics::markDirty(Component* c) {
  if (std::find(dirty_.begin(), dirty_.end(), c) == dirty_.end()) dirty_.push_back(c);
}

// Nothing is built here, so a truck whose colliders all activate in one frame costs one rebuild of
// its body, not one per collider.
void BulletPhysics::componentActivated(Component& c) {
  if (!c.object()) return;
  // A vehicle's driver comes and goes like a part of its body.
  const bool driver = static_cast<bool>(vehicles_.drivenBy(c));
  if (!driver && !concernsPhysics(c)) return;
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
    // Triggers and fixed colliders queue the body above them too; where it was queued already,
    // markDirty ignores the repeat.
    if (rb) markDirty(rb);
  } else if (auto* j = dynamic_cast<ConfigurableJoint*>(&c)) {
    markDirty(j);
    // Unlike joints_, this list also holds joints that have no constraint, such as one whose
    // anchors are still too far apart.
    if (std::find(jointComponents_.begin(), jointComponents_.end(), j) == jointComponents_.end())
      jointComponents_.push_back(j);
  } else if (driver || dynamic_cast<WheelSet*>(&c)) {
    // Wheels and drivers have no record in Bullet of their own: the vehicle is built along with
    // its body, so the body is what gets queued.
    if (Rigidbody* rb = c.object()->get<Rigidbody>()) markDirty(rb);
  }
}

void BulletPhysics::componentDeactivated(Component& c) {
  componentActivated(c);  // a rebuild finds it gone
}

void BulletPhysics::componentDestroyed(Component& c) {
  // Struck from the queue first, or the next rebuild would follow a pointer to a component that is
  // gone.
  std::erase(dirty_, &c);
  std::erase_if(pairs_, [&](const Pair& p) { return p.volume == &c; });
  std::erase_if(overlapPairs_,
                [&](const ColliderPair& p) { return p.volume == &c || p.other == &c; });
  if (auto* rb = dynamic_cast<Rigidbody*>(&c)) {
    if (auto it = bodyByKey_.find(rb); it != bodyByKey_.end()) removeBody(*it->second);
    for (auto& j : joints_) {
      if (j->connected == rb) markDirty(j->joint);
    }
    // Its vehicles wait, bodiless, for their driver to end them.
    for (VehicleId id : vehicles_.ids()) {
      if (VehicleTable::Record* r = vehicles_.find(id); r->body == rb) r->body = nullptr;
    }
  } else if (auto* col = dynamic_cast<Collider*>(&c)) {
    // A collider is a key here only when it has a static body of its own. One that is part of a
    // moving body is found by the loop below.
    if (auto it = bodyByKey_.find(col); it != bodyByKey_.end()) removeBody(*it->second);
    removeGhost(*col);
    batch_->remove(*col);
    for (auto& b : bodies_) {
      // The body owns the shape made for this collider, so its compound stays valid until the
      // queued rebuild makes one without it.
      if (std::erase(b->colliders, col) > 0 && b->rb) markDirty(b->rb);
    }
  } else if (auto* j = dynamic_cast<ConfigurableJoint*>(&c)) {
    removeJoint(*j);
    std::erase(jointComponents_, j);
  } else if (VehicleId id = vehicles_.drivenBy(c)) {
    destroyVehicle(id);
  } else if (dynamic_cast<WheelSet*>(&c)) {
    for (auto& b : bodies_) {
      if (b->vehicle && b->vehicle->wheels == &c) removeVehicle(*b);
    }
  }
}

void BulletPhysics::sceneEnded(Scene& scene) {
  auto inScene = [&](const Component* c) {
    return c && c->object() && c->object()->scene() == &scene;
  };
  std::erase_if(dirty_, inScene);
  std::erase_if(jointComponents_, inScene);
  // Joints, ghosts and bodies are each listed before they are removed, because a removal erases
  // from the vector being walked.
  std::vector<ConfigurableJoint*> joints;
  for (auto& j : joints_) {
    if (inScene(j->joint) || (j->a && j->a->owner->scene() == &scene) ||
        (j->b && j->b->owner->scene() == &scene))
      joints.push_back(j->joint);
  }
  // Before the bodies, because removeBody would put the joints it detaches back in the queue,
  // after it was cleared of this scene.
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
  // Swapped out, because rebuildBody queues joints while this list is being walked.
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
  // Holds what the passes above queued. Joints get one more try now; anything else waits for the
  // next rebuild, so this cannot go round forever.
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
  // A rebuild must not stop a moving truck. The velocities come from the old Bullet body if it was
  // dynamic, otherwise from the component, as on a first build or after a kinematic spell.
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
  // The old body is gone by now, so an inactive or destroyed owner ends up with none. This is how
  // a deactivation takes effect.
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
    // Ends the walk for the whole subtree: those colliders belong to the nearer body, the same
    // choice nearestBody makes.
    if (&o != owner && o.get<Rigidbody>()) return;
    for (const auto& comp : o.components()) {
      auto* col = dynamic_cast<Collider*>(comp.get());
      if (!col || !col->enabled() || col->isTrigger || alwaysStatic(*col)) continue;
      ShapeBuild s = makeShape(*col, worldScale(o));
      if (!s.shape) continue;
      const btTransform local =
          ownerInv * worldOf(o) * btTransform(btQuaternion::getIdentity(), s.offset);
      // Bullet turns a body about its compound's origin, so the parts are shifted to put the
      // centre of mass there: a shape 1.5 above the owner with the centre 0.5 up lands at 1.0.
      b->compound->addChildShape(btTransform(btQuaternion::getIdentity(), -bt(b->com)) * local,
                                 s.shape.get());
      // The compound only points at its child shapes; parts keeps them alive as long as the body.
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
  // Bullet takes mass 0 as immovable, which suits kinematic bodies alone. A dynamic body gets at
  // least 1, so 0, -5 and NaN all become 1.
  const float mass = b->kinematic ? 0.0f : std::max(1.0f, std::isfinite(rb.mass) ? rb.mass : 1.0f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0) b->compound->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b->compound.get(), inertia);
  info.m_friction = 0.8f;
  info.m_restitution = 0;
  info.m_angularDamping = kAngularDamping;
  b->body = std::make_unique<btRigidBody>(info);
  b->body->setWorldTransform(b->bodyFromOwner(worldOf(*owner)));
  // Bullet works out a kinematic body's velocity from its move since this pose; left at the
  // default, the first substep would see a leap from the world's origin.
  b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
  // The body never falls asleep, so a force on a truck at rest acts without waking it first.
  b->body->setActivationState(DISABLE_DEACTIVATION);
  b->body->setUserPointer(b.get());
  if (b->colliders.empty()) {
    // Nothing solid (a body of trigger volumes only): it touches nothing, and with nothing to
    // stand on it does not fall either; it moves by its velocity alone.
    b->body->setCollisionFlags(b->body->getCollisionFlags() |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Has to be set before addRigidBody, which otherwise gives the body the world's gravity.
    b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->body->setGravity(btVector3(0, 0, 0));
  }
  if (b->kinematic) {
    b->body->setCollisionFlags(b->body->getCollisionFlags() |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
    world_->addRigidBody(b->body.get(), kKinematic, kKinematicMask);
  } else {
    // A velocity that is NaN or infinite is replaced by rest, since it would spoil the pose and
    // whatever the body touches.
    b->body->setLinearVelocity(bt(finite(keepVel) ? keepVel : Vec3{}));
    b->body->setAngularVelocity(bt(finite(keepSpin) ? keepSpin : Vec3{}));
    world_->addRigidBody(b->body.get(), kDynamic, kDynamicMask);
  }
  b->version = owner->hierarchyTransformVersion();
  b->placedPos = owner->position();
  b->placedRot = owner->rotation();
  // The component is made to show what Bullet now holds, and lastVel and lastSpin start out equal
  // to it.
  rb.velocity = b->kinematic ? Vec3{} : nhv(b->body->getLinearVelocity());
  rb.angularVelocity = b->kinematic ? Vec3{} : nhv(b->body->getAngularVelocity());
  b->lastVel = rb.velocity;
  b->lastSpin = rb.angularVelocity;
  // Taken before the move below, which leaves b empty.
  Body& ref = *b;
  bodyByKey_[&rb] = b.get();
  bodies_.push_back(std::move(b));
  if (!ref.kinematic) buildVehicle(ref);
  // Joints on this body or coupled to it hold the old one: build them again.
  for (const auto& j : joints_) {
    if (j->joint->object() == owner || j->connected == &rb) markDirty(j->joint);
  }
  // On a first build the owner's joint has no constraint yet, so the loop over joints_ cannot find
  // it.
  if (auto* j = owner->get<ConfigurableJoint>()) markDirty(j);
  for (const auto& j : joints_) {
    if (j->joint->connectedBody == &rb) markDirty(j->joint);
  }
}

void BulletPhysics::rebuildCollider(Collider& c) {
  // The collider may have changed kind since it was last built, for example from solid to trigger,
  // so all three forms are cleared before at most one is made.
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
    // For a volume the user pointer is the Bullet body it rides on, or null; for a body it is the
    // Body record. Code that reads it must know which it has.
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
  // A collider the batch takes gets no Body and no entry in bodyByKey_; batch_->remove is the way
  // to take it out again.
  if (StaticBatch::takes(c)) {
    batch_->add(c, std::move(s.shape), at);
    return;
  }
  auto b = std::make_unique<Body>();
  b->staticCollider = &c;
  b->owner = &o;
  b->order = nextOrder_++;
  b->compound = std::make_unique<btCompoundShape>();
  // The shape is used directly and its offset is already in the pose, so the compound of a static
  // body stays empty. Mass 0 makes it immovable.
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

// --- removal ---------------------------------------------------------------------------------

void BulletPhysics::removeBody(Body& b) {
  // Constraints and the vehicle's action refer to the Bullet body, so they leave the world before
  // it does.
  detachJointsOf(b);
  std::erase_if(pairs_, [&](const Pair& p) { return p.body == &b; });
  if (b.vehicle) world_->removeAction(b.vehicle->vehicle.get());
  if (b.body) world_->removeRigidBody(b.body.get());
  // The key is the Rigidbody, or the collider for a static body, matching rebuildBody and
  // rebuildCollider.
  bodyByKey_.erase(b.rb ? static_cast<const Component*>(b.rb) : b.staticCollider);
  // This frees b, so a caller's reference is dead after the call.
  std::erase_if(bodies_, [&](const std::unique_ptr<Body>& p) { return p.get() == &b; });
}

void BulletPhysics::removeGhost(Collider& c) {
  auto it = std::find_if(ghosts_.begin(), ghosts_.end(),
                         [&](const std::unique_ptr<Ghost>& g) { return g->collider == &c; });
  // A collider without a ghost is fine, so callers need not check first.
  if (it == ghosts_.end()) return;
  world_->removeCollisionObject((*it)->ghost.get());
  std::erase_if(pairs_, [&](const Pair& p) { return p.volume == &c; });
  ghosts_.erase(it);
}

// --- stepping --------------------------------------------------------------------------------

BulletPhysics::Body* BulletPhysics::bodyOf(const SceneObject& o) const {
  Rigidbody* rb = nearestBody(o);
  if (!rb) return nullptr;
  // A Rigidbody that is still waiting in the queue has no entry yet and gives null.
  auto it = bodyByKey_.find(rb);
  return it == bodyByKey_.end() ? nullptr : it->second;
}

void BulletPhysics::freeze(Body& b, const std::string& why) {
  b.frozen = true;
  b.body->setLinearVelocity(btVector3(0, 0, 0));
  b.body->setAngularVelocity(btVector3(0, 0, 0));
  b.body->setActivationState(DISABLE_SIMULATION);
  // Without mass the body takes no impulse, so nothing that hits it can set it moving again.
  b.body->setMassProps(0, btVector3(0, 0, 0));
  b.owner->engine().events().error("physics: " + b.owner->path() + " " + why + "; frozen");
}

void BulletPhysics::step(double seconds) {
  noticeGameWrites();
  rebuild();
  syncBefore();
  // Takes up whatever was queued since the first rebuild, so the substeps run on current shapes.
  rebuild();
  // Written this way round so that NaN stops here too, along with zero and negative times; the
  // rebuilds above have still been done.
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
    // A body moved 6 m at once starts at its goal. Gliding there would sweep it through everything
    // between, and moving the interpolation pose as well keeps Bullet from reading the jump as
    // speed.
    if ((to.getOrigin() - from.getOrigin()).length() > kKinematicJump) {
      from = to;
      b.body->setInterpolationWorldTransform(to);
    }
    glides.push_back({&b, from, to});
  }
  applyDrive(h);
  // Cleared once per step, not per substep, so the impacts of all substeps add up.
  impacts_.clear();
  for (int i = 1; i <= kSubsteps; ++i) {
    // Reaches exactly 1 on the last substep, so a kinematic body ends on its transform; four
    // substeps would give 0.25, 0.5, 0.75 and 1.
    const btScalar t = btScalar(i) / kSubsteps;
    if (i == kSubsteps) {
      // Taken just before the last substep, so it spans a move of h seconds, not of the whole
      // step.
      for (auto& bp : bodies_) bp->before = bp->body->getWorldTransform().getOrigin();
    }
    for (auto& g : glides) {
      btTransform at;
      at.setOrigin(g.from.getOrigin().lerp(g.to.getOrigin(), t));
      at.setRotation(g.from.getRotation().slerp(g.to.getRotation(), t));
      // Set before the simulation call, where Bullet turns the change of pose into the velocity
      // that contacts feel.
      g.b->body->setWorldTransform(at);
    }
    // With a maximum of 0 substeps Bullet advances by exactly h and carries no remainder over;
    // this loop does the dividing, so impacts can be measured after each one.
    world_->stepSimulation(btScalar(h), 0, btScalar(h));
    measureImpacts();
  }
  writeBack(seconds, h);
  measureOverlaps();
}

}  // namespace nh
