#pragma once

#include <vector>

#include "platform/components/Collider.h"

namespace nh {

// A heightfield for off-road ground: `columns` x `rows` samples `cellSize` apart, centred on the
// object, heights (metres, row by row along +Z, each row along +X) above the object's origin.
// Always static. `surface` gives each sample's kind of ground for its looks only (the physics
// ignores it): 0 grass, 1 a dirt track, 2 a river bed; empty, or of the wrong length, is grass.
class TerrainCollider : public Collider {
 public:
  enum Surface : int { kGrass = 0, kTrack = 1, kRiverBed = 2 };

  int columns = 2;
  int rows = 2;
  float cellSize = 1;  // metres
  std::vector<float> heights;
  std::vector<int> surface;

  static void describe(ClassBuilder<TerrainCollider>& c) {
    c.field("columns", &TerrainCollider::columns)
        .field("rows", &TerrainCollider::rows)
        .field("cellSize", &TerrainCollider::cellSize)
        .field("heights", &TerrainCollider::heights)
        .field("surface", &TerrainCollider::surface);
  }
};

}  // namespace nh
