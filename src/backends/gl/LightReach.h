#pragma once

#include <array>

#include "platform/core/Math.h"

namespace nh {

// Whether a light can touch a box (a mesh part as it stands in the world), so a draw pays in its
// shader only for the lights that reach some of its pixels. Both tests are conservative: they
// may say yes for a box the light just misses, never no for one it touches.
class LightReach {
 public:
  // A box turned and scaled any way: its centre and three half-extent vectors (metres, world).
  struct Box {
    Vec3 centre;
    std::array<Vec3, 3> half;
  };
  // A spot light: its apex, unit direction, reach (metres) and the cosine of its cone's edge.
  struct Spot {
    Vec3 position, direction;
    float range = 0, cosEdge = 1;
  };

  // Metres from `p` to the nearest point of the box (0 inside).
  static float distance(const Box& box, Vec3 p);
  // A point light of `range` metres at `p`.
  static bool lamp(const Box& box, Vec3 p, float range);
  // The spot's cone, tested as the square pyramid around it cut at its range.
  static bool spot(const Box& box, const Spot& spot);
};

}  // namespace nh
