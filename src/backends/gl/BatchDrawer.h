#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "backends/gl/ProgramCache.h"
#include "backends/gl/WorldDraw.h"
#include "platform/backend/Renderer.h"

namespace nh {

// Draws the world's batches through the world shader's variants, in whatever GL state the pass
// that calls it (OpaquePass, TranslucentPass) has set; every batch's instances go up in one
// buffer per frame.
class BatchDrawer {
 public:
  BatchDrawer() = default;
  ~BatchDrawer();
  BatchDrawer(const BatchDrawer&) = delete;
  BatchDrawer& operator=(const BatchDrawer&) = delete;

  void init();
  // The buffer the instance attributes (4..8) of every mesh read from.
  GLuint instanceBuffer() const { return instanceVbo_; }
  // All batches' instances in one buffer for the frame; sets each batch's firstInstance.
  void upload(std::vector<Batch>& batches);
  // The batches that are (or are not) translucent, in their order; `blob` is the shadow mesh.
  void draw(const std::vector<Batch>& batches, bool translucent, const WorldFrame& frame,
            const GpuMesh* blob, ProgramCache& programs, RenderStats& stats);

 private:
  void drawBatch(const Batch& b, const WorldFrame& frame, const GpuMesh* blob,
                 ProgramCache& programs, RenderStats& stats);
  void drawInstances(const Batch& b, RenderStats& stats);

  GLuint instanceVbo_ = 0;
  std::vector<Instance> scratch_;
};

}  // namespace nh
