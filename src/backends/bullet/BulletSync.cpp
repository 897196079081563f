#include <algorithm>
#include <cmath>
#include <string>

#include "backends/bullet/BulletPhysics.h"
#include "backends/bullet/BulletRecords.h"
#include "backends/bullet/CollisionGroups.h"
#include "platform/components/Collider.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/Rigidbody.h"
#include "platform/core/Format.h"

namespace nh {

using namespace bulletmath;
using namespace collision;

namespace {
constexpr float kMaxSpeed = 150;  // m/s: anything faster is a fault being resolved
constexpr float kMaxSpin = 20;    // radians per second
// At rest (m/s, rad/s) a body within these of its object's pose (metres, degrees) leaves the
// object alone.
constexpr float kRestSpeed = 0.05f;
constexpr float kRestBand = 0.005f;
constexpr float kRestTurn = 0.2f;  // a heavy trailer on a lighter truck needs many
}  // namespace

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

void BulletPhysics::writeBack(double seconds, double substep) {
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
    const float drag = b.rb->drag;
    const btVector3 ground = b.vehicle ? groundVelocity(*b.vehicle->vehicle) : btVector3(0, 0, 0);
    auto damped = [&](const btVector3& v) {
      return ground + bt(Rigidbody::dampedVelocity(nhv(v - ground), drag, seconds));
    };
    btVector3 vel = damped(body.getLinearVelocity());
    btVector3 spin = body.getAngularVelocity();
    if (!vel.fuzzyZero() && vel.length() > kMaxSpeed) vel *= kMaxSpeed / vel.length();
    if (spin.length() > kMaxSpin) spin *= kMaxSpin / spin.length();
    body.setLinearVelocity(vel);
    body.setAngularVelocity(spin);
    // The velocity the game reads is the motion of the last substep: Bullet's own velocity at
    // this point already holds the springs' push against the next substep's gravity, which would
    // show a truck at rest rising at 5 cm/s.
    btVector3 moved = damped((body.getWorldTransform().getOrigin() - b.before) / btScalar(substep));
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
    if (b.vehicle && b.vehicle->driven) {
      VehicleTelemetry& t = b.vehicle->driven->telemetry;
      t = {};
      const btVector3 fwd = owner.getBasis().getColumn(2);
      t.forwardSpeed = static_cast<float>(moved.dot(fwd));
      for (int i = 0; i < b.vehicle->vehicle->getNumWheels(); ++i)
        t.groundedWheels += b.vehicle->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
      b.vehicle->driven->measured = true;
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

}  // namespace nh
