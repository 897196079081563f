/*
 * Fills the background from three vertices with no buffer behind them, handing the shaders the
 * camera's axes and view angles as uniforms; init must succeed before draw.
 */
#include "backends/gl/SkyPass.h"

#include <cmath>
#include <numbers>

#include "backends/gl/Shaders.h"
#include "backends/gl/WorldDraw.h"

namespace nh {

SkyPass::~SkyPass() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SkyPass::init(GlProgram::Dialect dialect, std::string& error) {
  if (!program_.build(shaders::kSkyVertex, shaders::kSkyFragment, dialect, error)) return false;
  // Holds no attributes, but a core profile refuses to draw without a vertex array bound.
  glGenVertexArrays(1, &vao_);
  return true;
}

void SkyPass::draw(const CameraPose& pose, float aspect, double clock, RenderStats& stats) {
  program_.use();
  const Vec3 r = pose.rotation.rotate(Vec3::right());
  const Vec3 u = pose.rotation.rotate(Vec3::up());
  const Vec3 f = pose.rotation.rotate(Vec3::forward());
  // Halves the vertical angle and turns degrees into radians: 60 gives tan 30° = 0.577.
  const float ty = std::tan(pose.fovY * std::numbers::pi_v<float> / 360.0f);
  glUniform3f(program_.uniform("uRight"), r.x, r.y, r.z);
  glUniform3f(program_.uniform("uUp"), u.x, u.y, u.z);
  glUniform3f(program_.uniform("uForward"), f.x, f.y, f.z);
  glUniform2f(program_.uniform("uTan"), ty * aspect, ty);
  glUniform3f(program_.uniform("uMoonDir"), kMoonDir.x, kMoonDir.y, kMoonDir.z);
  glUniform1f(program_.uniform("uTime"), static_cast<float>(clock));
  glBindVertexArray(vao_);
  // At the far plane the depth equals the usual cleared value of 1, which GL_LESS would reject.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  ++stats.drawCalls;
  stats.triangles += 1;
}

}  // namespace nh
