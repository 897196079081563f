/*
 * Counts the frames, each one replacing the last one kept.
 */
#include "backends/headless/HeadlessRenderer.h"

namespace nh {

void HeadlessRenderer::render(const RenderFrame& frame) {
  ++frames_;
  last_ = frame;
}

}  // namespace nh
