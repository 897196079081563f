#pragma once

#include <vector>

#include "platform/components/Collider.h"

namespace nh {

// A heightfield for off-road ground: `columns` x `rows` samples `cellSize` apart, centred on the
// object, heights (metres, row by row along +Z, each row along +X) above the object's origin.
// Always static.
class TerrainCollider : public Collider {
 public:
  int columns = 2;
  int rows = 2;
  float cellSize = 1;  // metres
  std::vector<float> heights;

  static void describe(ClassBuilder<TerrainCollider>& c) {
    c.field("columns", &TerrainCollider::columns)
        .field("rows", &TerrainCollider::rows)
        .field("cellSize", &TerrainCollider::cellSize)
        .field("heights", &TerrainCollider::heights);
  }
};

}  // namespace nh
