#include "backends/gl/OpaquePass.h"

namespace nh {

void OpaquePass::draw(BatchDrawer& drawer, const std::vector<Batch>& batches,
                      const WorldFrame& frame, const GpuMesh* blob, ProgramCache& programs,
                      RenderStats& stats) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Faces wind clockwise on screen: outward normals follow cross(b - a, c - a) in our
  // left-handed world.
  glFrontFace(GL_CW);
  glClearColor(kFogColor.x, kFogColor.y, kFogColor.z, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // No depth-only pass first: with the city drawn in small pieces that sort well, it cost more
  // in vertex work than it saved in shading.
  drawer.draw(batches, false, frame, blob, programs, stats);
}

}  // namespace nh
