#pragma once

#include <epoxy/gl.h>

#include <string>

#include "backends/gl/GlProgram.h"
#include "platform/backend/FrameDescription.h"
#include "platform/backend/Renderer.h"

namespace nh {

// The night sky behind the world: a full-screen triangle at the far plane, drawn after the
// opaque meshes where nothing nearer is; gradient, stars and the moon.
class SkyPass {
 public:
  SkyPass() = default;
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;

  bool init(GlProgram::Dialect dialect, std::string& error);
  // `clock` in seconds of real time drawn, for the stars' twinkle.
  void draw(const CameraPose& pose, float aspect, double clock, RenderStats& stats);

 private:
  GlProgram program_;
  GLuint vao_ = 0;
};

}  // namespace nh
