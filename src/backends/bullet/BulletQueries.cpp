/*
 * Answers game queries about the physics world and takes direct writes of velocity and pose.
 * Impact and contact queries read the records measured after a step, while the static sweep asks
 * Bullet's world at the time of the call. Writes go through the component or object first, so the
 * Bullet body and the game's fields stay in step.
 */
#include <algorithm>

#include "backends/bullet/BulletPhysics.h"
#include "backends/bullet/BulletRecords.h"
#include "backends/bullet/CollisionGroups.h"
#include "backends/bullet/StaticBatch.h"
#include "platform/components/Collider.h"
#include "platform/components/Rigidbody.h"

namespace nh {

using namespace bulletmath;
using namespace collision;

float BulletPhysics::impactSpeed(const Rigidbody& body) const {
  auto it = impacts_.find(&body);
  // No entry means no impulse was recorded. Otherwise it is impulse times inverse mass: 3000 N s
  // on 1500 kg reads 2 m/s.
  return it == impacts_.end() ? 0.0f : it->second;
}

Vec3 BulletPhysics::velocityOf(const SceneObject& o) const {
  const Rigidbody* rb = nearestBody(o);
  return rb ? velocity(*rb) : Vec3{};
}

Vec3 BulletPhysics::velocity(const Rigidbody& body) const {
  auto it = bodyByKey_.find(&body);
  if (it == bodyByKey_.end()) return body.velocity;
  // A dynamic body reports its field, because writeBack stores the last substep's motion there;
  // Bullet's own velocity also holds the springs' push.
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
  // Matching lastVel keeps syncBefore from taking this as a fresh game write.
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

std::optional<CastHit> BulletPhysics::castStatic(Vec3 from, Vec3 to, float radius) const {
  const float length = distance(from, to);
  // The negated comparisons also reject NaN, and a zero-length sweep.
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
  // Travel of the sphere's centre: fraction 0.25 of a 10 m sweep gives 2.5 m.
  out.distance = static_cast<float>(hit.m_closestHitFraction) * length;
  out.normal = nhv(hit.m_hitNormalWorld.normalized());
  // Without a Body record the hit belongs to the static batch, where the part picks the collider.
  out.collider =
      body ? body->staticCollider : StaticBatch::colliderOf(*hit.m_hitCollisionObject, hit.part);
  if (!out.collider && body && !body->colliders.empty()) out.collider = body->colliders.front();
  return out;
}

}  // namespace nh
