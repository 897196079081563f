#include "backends/gl/LightReach.h"

#include <algorithm>
#include <cmath>

namespace nh {

namespace {

// How far the box reaches past its centre along `n`.
float extent(const LightReach::Box& box, Vec3 n) {
  return std::abs(dot(n, box.half[0])) + std::abs(dot(n, box.half[1])) +
         std::abs(dot(n, box.half[2]));
}

// True when the whole box lies behind the plane through `p` with inward normal `n`.
bool behind(const LightReach::Box& box, Vec3 p, Vec3 n) {
  return dot(n, box.centre - p) + extent(box, n) < 0;
}

}  // namespace

float LightReach::distance(const Box& box, Vec3 p) {
  const Vec3 v = p - box.centre;
  Vec3 nearest = box.centre;
  for (const Vec3& h : box.half) {
    const float h2 = h.lengthSquared();
    if (h2 <= 0) continue;  // a flat box has no extent that way
    nearest = nearest + h * std::clamp(dot(v, h) / h2, -1.0f, 1.0f);
  }
  return (p - nearest).length();
}

bool LightReach::lamp(const Box& box, Vec3 p, float range) {
  return distance(box, p) <= range;
}

bool LightReach::spot(const Box& box, const Spot& s) {
  if (distance(box, s.position) > s.range) return false;
  const Vec3 d = s.direction;
  if (behind(box, s.position, d)) return false;
  // Two axes across the cone; any will do, as the pyramid holds the cone whichever way it turns.
  Vec3 across = cross(Vec3::up(), d);
  if (across.lengthSquared() < 1e-6f) across = cross(Vec3::right(), d);
  across = across.normalized();
  const Vec3 other = cross(d, across);
  const float cosT = std::clamp(s.cosEdge, -1.0f, 1.0f);
  const float sinT = std::sqrt(1 - cosT * cosT);
  for (const Vec3& a : {across, -across, other, -other}) {
    // The side through the apex that holds the cone's edge on the `a` side, facing inwards.
    if (behind(box, s.position, d * sinT - a * cosT)) return false;
  }
  return true;
}

}  // namespace nh
