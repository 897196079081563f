#pragma once

#include "platform/backend/Renderer.h"

namespace nh {

// The picture of headless runs: nothing is drawn; the last frame handed over is kept.
class HeadlessRenderer : public Renderer {
 public:
  void render(const RenderFrame& frame) override;

  long long framesRendered() const { return frames_; }
  const RenderFrame& lastFrame() const { return last_; }

 private:
  long long frames_ = 0;
  RenderFrame last_;
};

}  // namespace nh
