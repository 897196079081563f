#pragma once

#include <vector>

#include "backends/gl/BatchDrawer.h"

namespace nh {

// The opaque world: the bound 3D view cleared to the fog's colour, then the opaque batches in
// their order (front to back) with depth test and back faces culled. Leaves that state on for the
// sky and the translucent pass.
class OpaquePass {
 public:
  static void draw(BatchDrawer& drawer, const std::vector<Batch>& batches, const WorldFrame& frame,
                   const GpuMesh* blob, ProgramCache& programs, RenderStats& stats);
};

}  // namespace nh
