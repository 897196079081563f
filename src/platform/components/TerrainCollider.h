#pragma once

#include <string>
#include <vector>

#include "platform/components/Collider.h"

namespace nh {

// A heightfield for off-road ground: `columns` x `rows` samples `cellSize` apart, centred on the
// object, heights (metres, row by row along +Z, each row along +X) above the object's origin.
// Always static. `surface` gives each sample's kind of ground for its looks only (the physics
// ignores it), one digit a sample in the order of `heights`: 0 grass, 1 a dirt track, 2 a river
// bed, 3 woods (a tree stands on the sample), 4 rocks (a boulder lies on it); empty is all grass.
// (One string, not a list of numbers: it costs a scene load nothing.)
class TerrainCollider : public Collider {
 public:
  enum Surface : int { kGrass = 0, kTrack = 1, kRiverBed = 2, kWoods = 3, kRocks = 4 };

  int columns = 2;
  int rows = 2;
  float cellSize = 1;  // metres
  std::vector<float> heights;
  std::string surface;

  // The kind of sample k (kGrass where `surface` says nothing).
  int surfaceAt(std::size_t k) const {
    if (k >= surface.size() || surface[k] < '0' || surface[k] > '4') return kGrass;
    return surface[k] - '0';
  }

  static void describe(ClassBuilder<TerrainCollider>& c) {
    c.field("columns", &TerrainCollider::columns)
        .field("rows", &TerrainCollider::rows)
        .field("cellSize", &TerrainCollider::cellSize)
        .field("heights", &TerrainCollider::heights)
        .field("surface", &TerrainCollider::surface)
        .check([](const TerrainCollider& t, const FaultReport& fault) {
          if (t.columns < 2) fault("columns", "must be at least 2");
          if (t.rows < 2) fault("rows", "must be at least 2");
          if (!(t.cellSize > 0)) fault("cellSize", "must be above 0 m");
          if (t.columns < 2 || t.rows < 2) return;
          const auto want = static_cast<std::size_t>(t.columns) * static_cast<std::size_t>(t.rows);
          if (t.heights.size() != want) {
            fault("heights", "needs columns x rows = " + std::to_string(want) + " heights, has " +
                                 std::to_string(t.heights.size()));
          }
          if (!t.surface.empty() && t.surface.size() != want) {
            fault("surface", "needs none or columns x rows = " + std::to_string(want) +
                                 " kinds, has " + std::to_string(t.surface.size()));
          } else if (t.surface.find_first_not_of("01234") != std::string::npos) {
            fault("surface", "kinds are the digits 0 to 4");
          }
        });
  }
};

}  // namespace nh
