/*
 * Keeps lists of the active bodies and colliders, which stepping, the overlap search and the casts
 * read. A step damps and moves the bodies first and then, if overlap detection is on, rebuilds the
 * pairs from nothing, so they match the poses just set; a teleport rebuilds them too. Overlaps
 * compare world-axis boxes, while casts work in each box's own rotated space. Velocity lives in
 * the Rigidbody itself, not in a copy here.
 */
#include "backends/headless/HeadlessPhysics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/components/Collider.h"
#include "platform/components/Rigidbody.h"
#include "platform/core/SceneObject.h"

namespace nh {

namespace {
struct Box {
  Vec3 min, max;
};

// The world-axis box around a box collider, in metres.
Box worldBox(const BoxCollider& c) {
  const SceneObject& o = *c.object();
  const Vec3 scale = o.worldScale();
  const Vec3 half{c.size.x * scale.x / 2, c.size.y * scale.y / 2, c.size.z * scale.z / 2};
  const Vec3 centre{c.center.x * scale.x, c.center.y * scale.y, c.center.z * scale.z};
  const Quat r = o.rotation();
  const Vec3 mid = o.position() + r.rotate(centre);
  Box b{mid, mid};
  // Bits 0, 1 and 2 of i pick the signs of x, y and z, so i = 5 is the corner (+x, -y, +z). All
  // eight are needed, as a rotation can make any of them the outermost.
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                      (i & 4) ? half.z : -half.z};
    const Vec3 p = mid + r.rotate(corner);
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
  }
  return b;
}

// The comparisons are strict, so boxes that only share a face do not touch: 0..1 and 1..2 on one
// axis give false.
bool touching(const Box& a, const Box& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y &&
         a.min.z < b.max.z && b.min.z < a.max.z;
}
}  // namespace

void HeadlessPhysics::componentActivated(Component& component) {
  if (auto* b = dynamic_cast<Rigidbody*>(&component)) {
    // The search keeps a body listed once even if it is activated again; listed twice, it would
    // move twice in a step.
    if (std::find(bodies_.begin(), bodies_.end(), b) == bodies_.end()) bodies_.push_back(b);
  } else if (auto* c = dynamic_cast<Collider*>(&component)) {
    if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) {
      colliders_.push_back(c);
    }
  }
}

void HeadlessPhysics::componentDeactivated(Component& component) {
  std::erase(bodies_, dynamic_cast<Rigidbody*>(&component));
  if (auto* c = dynamic_cast<Collider*>(&component)) {
    std::erase(colliders_, c);
    // Pairs that name the collider go at once, so overlaps() does not hold its pointer until the
    // next search.
    std::erase_if(overlaps_, [c](const ColliderPair& p) { return p.volume == c || p.other == c; });
  }
}

void HeadlessPhysics::step(double seconds) {
  const auto dt = static_cast<float>(seconds);
  for (Rigidbody* b : bodies_) {
    if (movedByItsTransform(*b)) continue;
    b->velocity = Rigidbody::dampedVelocity(b->velocity, b->drag, seconds);
    // A body at rest is passed over before its pose is written.
    if (b->velocity == Vec3{}) continue;
    SceneObject& o = *b->object();
    o.setPoseFromPhysics(o.position() + b->velocity * dt, o.rotation());
  }
  if (options_.detectOverlaps) findOverlaps();
}

void HeadlessPhysics::findOverlaps() {
  overlaps_.clear();
  std::vector<std::pair<BoxCollider*, Box>> boxes;
  for (Collider* c : colliders_) {
    if (auto* box = dynamic_cast<BoxCollider*>(c)) boxes.emplace_back(box, worldBox(*box));
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      BoxCollider* a = boxes[i].first;
      BoxCollider* b = boxes[j].first;
      // Two solid boxes make no pair; at least one has to be a trigger.
      if (!a->isTrigger && !b->isTrigger) continue;
      // Parts of one body never trigger each other.
      Rigidbody* ownerA = owningBody(*a);
      if (ownerA && ownerA == owningBody(*b)) continue;
      if (a->object() == b->object()) continue;
      if (!touching(boxes[i].second, boxes[j].second)) continue;
      // The trigger goes first in the pair; if both are triggers, the one activated earlier does.
      overlaps_.push_back(a->isTrigger ? ColliderPair{a, b} : ColliderPair{b, a});
    }
  }
}

Vec3 HeadlessPhysics::velocity(const Rigidbody& body) const {
  return body.velocity;
}

void HeadlessPhysics::setVelocity(Rigidbody& body, Vec3 metresPerSecond) {
  body.velocity = metresPerSecond;
}

void HeadlessPhysics::teleport(SceneObject& object, Vec3 position, Quat rotation) {
  object.setPosition(position);
  object.setRotation(rotation);
  if (options_.detectOverlaps) findOverlaps();
}

std::optional<CastHit> HeadlessPhysics::castStatic(Vec3 from, Vec3 to, float radius) const {
  const float length = distance(from, to);
  // Written as a negation so that a NaN length ends here as well as a zero one.
  if (!(length > 0)) return std::nullopt;
  std::optional<CastHit> best;
  for (const Collider* c : colliders_) {
    const auto* box = dynamic_cast<const BoxCollider*>(c);
    if (!box || box->isTrigger || owningBody(*box)) continue;
    const SceneObject& o = *box->object();
    const Vec3 s = o.worldScale();
    const Vec3 half{std::fabs(box->size.x * s.x) / 2 + radius,
                    std::fabs(box->size.y * s.y) / 2 + radius,
                    std::fabs(box->size.z * s.z) / 2 + radius};
    const Vec3 centre =
        o.position() +
        o.rotation().rotate(Vec3{box->center.x * s.x, box->center.y * s.y, box->center.z * s.z});
    // Turning the segment into the box's axes lets a rotated box be tested as an upright one: a is
    // the start seen from the centre, d the whole way.
    const Quat toBox = o.rotation().inverse();
    const Vec3 a = toBox.rotate(from - centre), d = toBox.rotate(to - from);
    // Slabs: the part of the segment (0..1) inside the grown box, and the face it came in by.
    float enter = 0, leave = 1;
    int axis = -1;
    bool miss = false;
    const float av[3] = {a.x, a.y, a.z}, dv[3] = {d.x, d.y, d.z}, hv[3] = {half.x, half.y, half.z};
    for (int i = 0; i < 3 && !miss; ++i) {
      // Running parallel to these two faces, the segment cannot be divided by dv; it misses unless
      // it starts between them.
      if (std::fabs(dv[i]) < 1e-9f) {
        miss = std::fabs(av[i]) > hv[i];
        continue;
      }
      // With av = -5, dv = 10 and hv = 1, the segment is between the faces from t0 = 0.4 to t1 =
      // 0.6.
      float t0 = (-hv[i] - av[i]) / dv[i], t1 = (hv[i] - av[i]) / dv[i];
      if (t0 > t1) std::swap(t0, t1);
      if (t0 > enter) {
        enter = t0;
        axis = i;
      }
      leave = std::min(leave, t1);
      miss = enter > leave;
    }
    if (miss || axis < 0) continue;  // no contact, or the start is inside
    // enter is a share of the segment: 0.4 of 10 m is a hit at 4 m.
    const float at = enter * length;
    if (best && best->distance <= at) continue;
    Vec3 n;
    (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = dv[axis] > 0 ? -1.0f : 1.0f;
    best = CastHit{at, o.rotation().rotate(n), box};
  }
  return best;
}

}  // namespace nh
