#pragma once

#include <epoxy/gl.h>

#include <string>

#include "backends/gl/GlProgram.h"
#include "platform/backend/Renderer.h"

namespace nh {

// The offscreen target the 3D view is drawn into at the quality level's resolution, and its
// scaling up to the window: a full-screen triangle sampling it with linear filtering. A program
// of our own rather than a framebuffer blit: the driver's blit builds its own shaders on first use
// (about 60 ms on a software rasterizer, every launch), while ours lands in the driver's shader
// disk cache like the others.
class UpscalePass {
 public:
  UpscalePass() = default;
  ~UpscalePass();
  UpscalePass(const UpscalePass&) = delete;
  UpscalePass& operator=(const UpscalePass&) = delete;

  bool init(GlProgram::Dialect dialect, std::string& error);
  // Binds the offscreen target, (re)made at that size in pixels.
  void bindTarget(int width, int height);
  // Draws the target over the whole of the bound framebuffer.
  void draw(RenderStats& stats);

 private:
  GlProgram program_;
  GLuint vao_ = 0;
  GLuint fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace nh
