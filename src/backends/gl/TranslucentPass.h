#pragma once

#include <vector>

#include "backends/gl/BatchDrawer.h"
#include "backends/gl/SignPass.h"

namespace nh {

// What is blended over the opaque world and the sky: the translucent batches (a bay's markings,
// the blob shadows) and then the signs' lettering, depth-tested but not written and pulled a
// little toward the camera so a marking on the ground wins over the ground. Ends with depth test,
// culling and blending off.
class TranslucentPass {
 public:
  static void draw(BatchDrawer& drawer, const std::vector<Batch>& batches, const WorldFrame& frame,
                   const GpuMesh* blob, ProgramCache& programs, SignPass& signs,
                   RenderStats& stats);
};

}  // namespace nh
