/*
 * Keeps one framebuffer with a colour texture and a depth renderbuffer, then samples the colour
 * back at another size. A frame calls bindTarget, draws the scene, binds the destination
 * framebuffer and then calls draw, since draw binds none itself. init has to succeed first.
 */
#include "backends/gl/UpscalePass.h"

#include "backends/gl/Shaders.h"

namespace nh {

UpscalePass::~UpscalePass() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colorTex_) glDeleteTextures(1, &colorTex_);
  if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
}

bool UpscalePass::init(GlProgram::Dialect dialect, std::string& error) {
  if (!program_.build(shaders::kUpscaleVertex, shaders::kUpscaleFragment, dialect, error)) {
    return false;
  }
  // No attributes or buffer are attached, so the vertex shader has only the vertex index to work
  // from, but a core profile still needs a vertex array bound to draw.
  glGenVertexArrays(1, &vao_);
  return true;
}

void UpscalePass::bindTarget(int width, int height) {
  // Storage is remade only on first use or a changed size, under the same GL names.
  if (!fbo_ || width != width_ || height != height_) {
    if (!fbo_) {
      glGenFramebuffers(1, &fbo_);
      glGenTextures(1, &colorTex_);
      glGenRenderbuffers(1, &depthRb_);
    }
    width_ = width;
    height_ = height;
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The upscale's edge pixels must not blend in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
  }
  // Outside the size check, because another framebuffer may have been bound since the last call.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void UpscalePass::draw(RenderStats& stats) {
  program_.use();
  glUniform1i(program_.uniform("uView"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colorTex_);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  stats.triangles += 1;
}

}  // namespace nh
