#pragma once

#include <vector>

#include "backends/gl/WorldDraw.h"

namespace nh {

// Turns the frame's mesh parts into draws: far objects share an unlit draw, and a pixel pays only
// for the lights that can touch it.
class WorldBatcher {
 public:
  // One batch per mesh part and set of lights that reach its instances, in the items' order;
  // `camera` for each batch's nearest distance, `blob` the shadow mesh that no light reaches.
  static std::vector<Batch> batch(const std::vector<Item>& items, const WorldFrame& frame,
                                  Vec3 camera, const GpuMesh* blob);
  // Which of the frame's lights can reach a box, as a batch's light mask. A part of `bakedFrom`
  // (its lamps baked in) takes none of that mesh's own lamps.
  static unsigned lightsReaching(const LightReach::Box& box, const GpuMesh* bakedFrom,
                                 const WorldFrame& frame);
};

}  // namespace nh
