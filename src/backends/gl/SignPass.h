#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backends/gl/Frustum.h"
#include "backends/gl/GlProgram.h"
#include "backends/gl/MeshData.h"
#include "backends/gl/SignTextAtlas.h"
#include "backends/gl/WorldDraw.h"
#include "platform/backend/Renderer.h"

namespace nh {

// The lettering of the world's signs: gathered while the scene is walked, then drawn in one
// blended draw over the world in the sign's glowing ink, hazed as a light source is.
class SignPass {
 public:
  SignPass() = default;
  ~SignPass();
  SignPass(const SignPass&) = delete;
  SignPass& operator=(const SignPass&) = delete;

  bool init(GlProgram::Dialect dialect, std::string& error);
  // The font the signs are lettered in; "" when it loaded, else what is wrong (the signs then
  // show their boards without letters).
  std::string loadFont(const std::string& path) { return atlas_.load(path); }

  // Lettering of `signs` (mesh space) as they stand under `model`, seen from `camera`; those out
  // of view or too far to read are left out.
  void add(const std::vector<MeshSign>& signs, const Mat4& model, const Frustum& frustum,
           Vec3 camera);
  // The lettering added since the last draw, in the blended state of the translucent pass.
  void draw(const WorldFrame& frame, RenderStats& stats);

 private:
  GlProgram program_;
  SignTextAtlas atlas_;
  GLuint vao_ = 0, vbo_ = 0, tex_ = 0;
  std::uint64_t texRevision_ = 0;
  std::vector<float> vertices_;  // this frame's: position, uv and ink per vertex
};

}  // namespace nh
