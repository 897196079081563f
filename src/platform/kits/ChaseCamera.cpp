#include "platform/kits/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/components/Collider.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/Rigidbody.h"
#include "platform/core/Engine.h"

namespace nh {

namespace {

void addBoxes(const SceneObject& o, std::vector<ChaseCamera::Box>& out) {
  const Vec3 s = o.worldScale();
  const Vec3 scale{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  for (const BoxCollider* b : o.getAll<BoxCollider>()) {
    if (b->isTrigger || !b->enabled()) continue;
    const Vec3 c{b->center.x * scale.x, b->center.y * scale.y, b->center.z * scale.z};
    out.push_back({o.position() + o.rotation().rotate(c), o.rotation(),
                   Vec3{b->size.x * scale.x, b->size.y * scale.y, b->size.z * scale.z} * 0.5f});
  }
}

}  // namespace

std::vector<ChaseCamera::Box> ChaseCamera::rigBoxes(const SceneObject& truck, Engine& engine) {
  std::vector<Box> out;
  addBoxes(truck, out);
  // The bodies the rig has reached so far: the truck's, then each trailer's as it is found, so a
  // trailer coupled behind a trailer counts too. The engine's list of joints walks no tree.
  std::vector<const Rigidbody*> bodies;
  if (const auto* body = truck.get<Rigidbody>()) bodies.push_back(body);
  for (std::size_t reached = 0; reached < bodies.size(); ++reached) {
    for (const ConfigurableJoint* j : engine.active<ConfigurableJoint>()) {
      const SceneObject& trailer = *j->object();
      const auto* own = trailer.get<Rigidbody>();
      if (j->connectedBody != bodies[reached] || !own || trailer.destroyed()) continue;
      if (std::ranges::find(bodies, own) != bodies.end()) continue;  // a loop of joints
      bodies.push_back(own);
      addBoxes(trailer, out);
    }
  }
  return out;
}

Vec3 ChaseCamera::clearOf(Vec3 p, std::span<const Box> rig) {
  // A lift over one box can leave the point low over another (a cab under a trailer's nose): one
  // pass per box settles every order.
  for (std::size_t pass = 0; pass < rig.size(); ++pass) {
    bool lifted = false;
    for (const Box& b : rig) {
      const Quat toBox = b.rotation.inverse();
      const float upY = toBox.rotate(Vec3::up()).y;  // how much world up raises the box's own y
      if (upY < 0.5f) continue;                      // a box tipped over has no roof to ride above
      const Vec3 l = toBox.rotate(p - b.centre);
      const float out = std::max({std::fabs(l.x) - b.half.x - kSideClearance,
                                  std::fabs(l.z) - b.half.z - kSideClearance, 0.0f});
      const float need = b.half.y + kRoofClearance - kTaper * out;  // along the box's y, metres
      if (l.y >= need) continue;
      p.y += (need - l.y) / upY;
      lifted = true;
    }
    if (!lifted) break;
  }
  return p;
}

Vec3 ChaseCamera::place(const SceneObject& truck, Vec3 heading, std::span<const Box> rig) const {
  return clearOf(truck.position() - heading * distance + Vec3::up() * height, rig);
}

}  // namespace nh
