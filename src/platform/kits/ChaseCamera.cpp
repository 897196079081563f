#include "platform/kits/ChaseCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "platform/backend/PhysicsWorld.h"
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

// How far a box reaches along world `axis` (unit) from its centre, metres.
float reach(const ChaseCamera::Box& b, Vec3 axis) {
  const Vec3 x = b.rotation.rotate(Vec3::right()), y = b.rotation.rotate(Vec3::up()),
             z = b.rotation.rotate(Vec3::forward());
  return std::fabs(dot(x, axis)) * b.half.x + std::fabs(dot(y, axis)) * b.half.y +
         std::fabs(dot(z, axis)) * b.half.z;
}

// The height of the ground under `p` (metres): the static colliders' top below it, or the ride
// height under the truck's origin at `fallback` where there is none within reach.
float groundUnder(Vec3 p, float fallback, const PhysicsWorld* world) {
  constexpr float kAbove = 3, kBelow = 8, kProbe = 0.05f;  // metres
  if (world) {
    const Vec3 from = p + Vec3::up() * kAbove;
    if (const auto hit = world->castStatic(from, p - Vec3::up() * kBelow, kProbe)) {
      return from.y - hit->distance - kProbe;
    }
  }
  return fallback;
}

}  // namespace

std::vector<ChaseCamera::Box> ChaseCamera::ownBoxes(const SceneObject& truck) {
  std::vector<Box> out;
  addBoxes(truck, out);
  return out;
}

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

float ChaseCamera::sightHeight(Vec3 ground, Vec3 target, std::span<const Box> rig) {
  float need = -std::numeric_limits<float>::infinity();
  for (const Box& b : rig) {
    // The sight line's way over the ground, in the box's own frame: s runs 0 at the camera to 1
    // at the target. The slabs give the part of it that passes over the box's top.
    const Quat toBox = b.rotation.inverse();
    const Vec3 a = toBox.rotate(Vec3{ground.x, b.centre.y, ground.z} - b.centre);
    const Vec3 d = toBox.rotate(Vec3{target.x - ground.x, 0, target.z - ground.z});
    float s0 = 0, s1 = 1;
    bool miss = false;
    for (const auto& [from, step, half] :
         {std::tuple{a.x, d.x, b.half.x}, std::tuple{a.z, d.z, b.half.z}}) {
      if (std::fabs(step) < 1e-6f) {
        miss = miss || std::fabs(from) > half;
        continue;
      }
      const float t0 = (-half - from) / step, t1 = (half - from) / step;
      s0 = std::max(s0, std::min(t0, t1));
      s1 = std::min(s1, std::max(t0, t1));
    }
    if (miss || s0 > s1) continue;
    const float top = b.centre.y + reach(b, Vec3::up()) + kSightMargin;
    // The line falls from the camera's height to the target's: over the box it is lowest where
    // it leaves it, at s1.
    if (s1 > 0.999f) return std::numeric_limits<float>::infinity();  // the target is under it
    need = std::max(need, (top - target.y * s1) / (1 - s1));
  }
  return need;
}

Vec3 ChaseCamera::keepOutOfWalls(Vec3 pivot, Vec3 p, std::span<const Box> rig,
                                 const PhysicsWorld* world, float radius) {
  if (!world) return p;
  const auto pull = [&](Vec3 to) {
    const auto hit = world->castStatic(pivot, to, radius);
    if (!hit || hit->distance < 1e-3f) return to;
    return pivot + (to - pivot).normalized() * hit->distance;
  };
  const Vec3 in = pull(p);
  const Vec3 clear = clearOf(in, rig);
  // Lifted over the rig after the pull, it may reach into what stopped it: once more.
  return clear == in ? in : pull(clear);
}

ChaseCamera::Shot ChaseCamera::shot(const SceneObject& truck, Vec3 heading,
                                    std::span<const Box> rig, const PhysicsWorld* world) const {
  const Vec3 at = truck.position();
  const std::vector<Box> own = ownBoxes(truck);
  float front = 0, top = 0;  // metres ahead of and over the origin, of the truck's own boxes
  for (const Box& b : own) {
    front = std::max(front, dot(b.centre - at, heading) + reach(b, heading));
    top = std::max(top, b.centre.y - at.y + reach(b, Vec3::up()));
  }
  const float fallback = at.y - kOriginOverRoad;
  Shot s;
  s.pivot = at + Vec3::up() * kPivotHeight;
  switch (view) {
    case View::Chase: {
      Vec3 p = place(truck, heading, rig);
      Vec3 road = at + heading * (front + kRoadAhead);
      road.y = groundUnder(road, fallback, world);
      const float need = sightHeight(p, road, rig);
      if (need > p.y) p.y = std::min(need, p.y + kMaxSightRise);
      s.position = p;
      s.look = at + heading * kLookAhead + Vec3::up() * kLookHeight;
      s.fovY = kFovY;
      break;
    }
    case View::High: {
      s.position = at - heading * kHighBack + Vec3::up() * kHighUp;
      s.look = at + heading * kHighLookAhead;
      s.look.y = groundUnder(s.look, fallback, world);
      s.fovY = kHighFovY;
      break;
    }
    case View::Cab: {
      s.position = at + heading * (front - kCabBehindFront) + Vec3::up() * (top + kCabOverRoof);
      s.look = at + heading * (front + kCabLookAhead);
      s.look.y = fallback;
      s.fovY = kCabFovY;
      break;
    }
  }
  s.position = keepOutOfWalls(s.pivot, s.position, rig, world, kAnticipateRadius);
  return s;
}

}  // namespace nh
