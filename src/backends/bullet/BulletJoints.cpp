/*
 * Builds, drops and measures the six-axis constraint that couples a truck to its trailer. A joint
 * is never altered in place: the old constraint goes first, and a new one is made once both ends
 * have Bullet bodies and their anchors are near enough. A record points at its two bodies without
 * owning them, so a body sheds its joints before it goes and queues them for a later rebuild.
 */
#include <algorithm>
#include <cmath>

#include "backends/bullet/BulletPhysics.h"
#include "backends/bullet/BulletRecords.h"
#include "backends/bullet/CollisionGroups.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/Rigidbody.h"

namespace nh {

using namespace bulletmath;
using namespace collision;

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
  // Bullet counts from the centre of mass, the anchor from the owner's origin: an anchor at z -3
  // with the centre at z -1 lies at -2 here.
  const btTransform frameA(btQuaternion::getIdentity(), bt(j.anchor - a.com));
  // The connected anchor's frame starts turned like the trailer, so the limits count from the
  // coupled pose.
  const btQuaternion relative =
      bt((b.owner->rotation().inverse() * a.owner->rotation()).normalized());
  const btTransform frameB(relative, bt(j.connectedAnchor - b.com));
  rec->constraint =
      std::make_unique<btGeneric6DofSpring2Constraint>(*a.body, *b.body, frameA, frameB, RO_YXZ);
  // The sign is dropped, so -30 and 30 both give about 0.52 rad; the cap at 179 stays short of the
  // half turn where an angle wraps.
  auto rad = [](float deg) { return std::clamp(std::fabs(deg), 0.0f, 179.0f) * SIMD_PI / 180; };
  // Equal limits lock an axis, so the anchors stay together and only the angles have play.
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

void BulletPhysics::detachJointsOf(const Body& b) {
  std::vector<ConfigurableJoint*> gone;
  for (auto& j : joints_) {
    if (j->a == &b || j->b == &b) gone.push_back(j->joint);
  }
  // A second loop, because removeJoint erases from joints_.
  for (auto* j : gone) {
    removeJoint(*j);
    markDirty(j);
  }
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

std::optional<float> BulletPhysics::hitchGap(const ConfigurableJoint& j) const {
  // Measured from the objects' poses, not Bullet's, so it works before either body is built.
  if (!j.connectedBody || !j.connectedBody->object() || !j.object()) return std::nullopt;
  const SceneObject& a = *j.object();
  const SceneObject& b = *j.connectedBody->object();
  const Vec3 pa = a.position() + a.rotation().rotate(j.anchor);
  const Vec3 pb = b.position() + b.rotation().rotate(j.connectedAnchor);
  return Vec3::distance(pa, pb);
}

}  // namespace nh
