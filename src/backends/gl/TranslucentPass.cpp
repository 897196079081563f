/*
 * Sets blend, depth and offset state once around two draws, batches first, then signs.
 */
#include "backends/gl/TranslucentPass.h"

namespace nh {

void TranslucentPass::draw(BatchDrawer& drawer, const std::vector<Batch>& batches,
                           const WorldFrame& frame, const GpuMesh* blob, ProgramCache& programs,
                           SignPass& signs, RenderStats& stats) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -1);
  drawer.draw(batches, true, frame, blob, programs, stats);
  signs.draw(frame, stats);
  glDisable(GL_POLYGON_OFFSET_FILL);
  // glClear honours the depth mask too, so leaving it off would stop a later depth clear from
  // working.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

}  // namespace nh
