#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>

#include "backends/gl/GlProgram.h"
#include "platform/backend/Renderer.h"
#include "platform/ui/UiDrawList.h"

namespace nh {

// The 2D layer over the scaled-up view: the UI's quads in window pixels, plain or showing its
// coverage atlas, blended in one draw.
class UiPass {
 public:
  UiPass() = default;
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  bool init(GlProgram::Dialect dialect, std::string& error);
  // Into the bound framebuffer of that size in pixels.
  void draw(const UiDrawList& ui, int width, int height, RenderStats& stats);

 private:
  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0;
  GLuint atlasTex_ = 0;
  const UiAtlas* atlasSeen_ = nullptr;
  std::uint64_t atlasRevision_ = 0;
};

}  // namespace nh
