#include "backends/bullet/WheelRaycaster.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "backends/bullet/StaticBatch.h"

namespace nh {

namespace {

// Where the segment from..to (world) first enters a box of `half` extents placed at `at`, as a
// fraction of the segment; false when it misses or starts inside.
bool rayBox(const btVector3& from, const btVector3& to, const btTransform& at,
            const btVector3& half, btScalar& fraction, btVector3& normal) {
  const btTransform inv = at.inverse();
  const btVector3 a = inv(from);
  const btVector3 d = inv(to) - a;
  btScalar enter = 0, leave = 1;
  int axis = -1;
  btScalar sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (btFabs(d[i]) < SIMD_EPSILON) {
      if (a[i] < -half[i] || a[i] > half[i]) return false;
      continue;
    }
    btScalar t0 = (-half[i] - a[i]) / d[i];
    btScalar t1 = (half[i] - a[i]) / d[i];
    btScalar s = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > enter) {
      enter = t0;
      axis = i;
      sign = s;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (axis < 0) return false;  // starts inside
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  fraction = enter;
  normal = at.getBasis() * n;
  return true;
}

// Calls `f` with the index of each leaf found in a bounding-box tree.
template <class F>
struct Leaves : btDbvt::ICollide {
  explicit Leaves(F g) : f(g) {}
  void Process(const btDbvtNode* leaf) override { f(leaf->dataAsInt); }
  F f;
};

// Closest hit of a wheel ray. Boxes (the ground, a lift platform) are hit exactly here: Bullet's
// iterative ray test on a box hundreds of metres wide lands centimetres off the face, which shows
// as a truck bouncing at rest.
struct WheelRayResult : btCollisionWorld::ClosestRayResultCallback {
  WheelRayResult(const btVector3& from, const btVector3& to, const btCollisionObject& self,
                 const btCollisionObject* coupled)
      : ClosestRayResultCallback(from, to), self_(self), coupled_(coupled) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == &self_ || o == coupled_ || !o->hasContactResponse()) return false;
    return !exactBoxes(*o);
  }

  // Tests `o` here when it is made of boxes only; true when it was.
  bool exactBoxes(const btCollisionObject& o) const {
    const btCollisionShape* shape = o.getCollisionShape();
    const btTransform& at = o.getWorldTransform();
    auto test = [&](const btBoxShape& box, const btTransform& where) {
      btScalar f;
      btVector3 n;
      if (rayBox(m_rayFromWorld, m_rayToWorld, where, box.getHalfExtentsWithMargin(), f, n) &&
          f < boxFraction) {
        boxFraction = f;
        boxNormal = n;
        boxObject = &o;
      }
    };
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      test(*static_cast<const btBoxShape*>(shape), at);
      return true;
    }
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (StaticBatch::isBatch(o) && compound->getDynamicAabbTree()) {
      // Hundreds of boxes: only those whose bounds come near the ray (its own bounds and a
      // centimetre round, local to the batch).
      const btTransform inv = at.inverse();
      const btVector3 a = inv(m_rayFromWorld), b = inv(m_rayToWorld);
      const btVector3 round(0.01f, 0.01f, 0.01f);
      btVector3 lo = a, hi = a;
      lo.setMin(b);
      hi.setMax(b);
      Leaves near([&](int i) {
        test(*static_cast<const btBoxShape*>(compound->getChildShape(i)),
             at * compound->getChildTransform(i));
      });
      const btDbvt& tree = *compound->getDynamicAabbTree();
      tree.collideTV(tree.m_root, btDbvtVolume::FromMM(lo - round, hi + round), near);
      return true;
    }
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
      if (compound->getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    }
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
      test(*static_cast<const btBoxShape*>(compound->getChildShape(i)),
           at * compound->getChildTransform(i));
    }
    return true;
  }

  const btCollisionObject& self_;
  const btCollisionObject* coupled_;
  mutable btScalar boxFraction = 2;
  mutable btVector3 boxNormal{0, 1, 0};
  mutable const btCollisionObject* boxObject = nullptr;
};
}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                              btVehicleRaycasterResult& result) {
  lastHit_ = nullptr;
  WheelRayResult ray(from, to, self_, coupled_);
  ray.m_collisionFilterGroup = group_;
  ray.m_collisionFilterMask = mask_;
  world_.rayTest(from, to, ray);
  const bool box = ray.boxObject && (!ray.hasHit() || ray.boxFraction < ray.m_closestHitFraction);
  if (!box && !ray.hasHit()) return nullptr;
  const btCollisionObject* hit = box ? ray.boxObject : ray.m_collisionObject;
  const btRigidBody* body = btRigidBody::upcast(hit);
  if (!body) return nullptr;  // only bodies carry wheels (static ground is a fixed body too)
  const btScalar fraction = box ? ray.boxFraction : ray.m_closestHitFraction;
  result.m_hitPointInWorld = from.lerp(to, fraction);
  result.m_hitNormalInWorld = (box ? ray.boxNormal : ray.m_hitNormalWorld).normalized();
  result.m_distFraction = fraction;
  lastHit_ = const_cast<btRigidBody*>(body);
  return lastHit_;
}

}  // namespace nh
