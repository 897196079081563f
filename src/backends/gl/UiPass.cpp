/*
 * Turns a list of quads into triangles on the CPU and sends them to the GPU afresh at each draw,
 * through one vertex array and buffer made by init, which must succeed before draw. The atlas
 * texture outlives a draw and is uploaded again only when the atlas pointer or its revision
 * changes.
 */
#include "backends/gl/UiPass.h"

#include <array>
#include <utility>
#include <vector>

#include "backends/gl/Shaders.h"
#include "backends/gl/WorldDraw.h"

namespace nh {

namespace {
constexpr int kUiFloats = 9;  // per vertex: x, y, u, v, r, g, b, a, textured
}  // namespace

UiPass::~UiPass() {
  // The names stay zero until init makes them, so a failed or skipped init leaves nothing to
  // delete.
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (atlasTex_) glDeleteTextures(1, &atlasTex_);
}

bool UiPass::init(GlProgram::Dialect dialect, std::string& error) {
  if (!program_.build(shaders::kUiVertex, shaders::kUiFragment, dialect, error)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = static_cast<GLsizei>(kUiFloats * sizeof(float));
  // Component count and offset in floats, indexed by attribute location: 2 + 2 + 4 + 1 fills the
  // nine floats of a vertex.
  const std::array<std::pair<int, int>, 4> attribs{{{2, 0}, {2, 2}, {4, 4}, {1, 8}}};
  for (GLuint a = 0; a < attribs.size(); ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(
        a, attribs[a].first, GL_FLOAT, GL_FALSE, stride,
        bufferOffset(static_cast<std::size_t>(attribs[a].second) * sizeof(float)));
  }
  glBindVertexArray(0);
  glGenTextures(1, &atlasTex_);
  return true;
}

void UiPass::draw(const UiDrawList& ui, int width, int height, RenderStats& stats) {
  if (ui.quads.empty()) return;
  // An atlas still without a size is not marked as seen, so the next draw tries it again.
  if (ui.atlas && (ui.atlas != atlasSeen_ || ui.atlas->revision != atlasRevision_) &&
      ui.atlas->width > 0 && ui.atlas->height > 0) {
    atlasSeen_ = ui.atlas;
    atlasRevision_ = ui.atlas->revision;
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    // Rows of one-byte texels are packed tightly; at the default alignment of 4, a row 5 wide
    // would be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, ui.atlas->width, ui.atlas->height, 0, GL_RED,
                 GL_UNSIGNED_BYTE, ui.atlas->pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // The list was laid out for its own size; scale it onto this framebuffer.
  const float sx = ui.width > 0 ? static_cast<float>(width) / static_cast<float>(ui.width) : 1.0f;
  // A list 720 high on a 1080 framebuffer gives 1.5; a zero size leaves coordinates unscaled.
  const float sy =
      ui.height > 0 ? static_cast<float>(height) / static_cast<float>(ui.height) : 1.0f;
  std::vector<float> v;
  v.reserve(ui.quads.size() * 6 * kUiFloats);
  for (const auto& q : ui.quads) {
    const float textured = q.texture == UiTexture::Atlas && ui.atlas ? 1.0f : 0.0f;
    // Two triangles share the diagonal from corner 0 to 2, so one quad gives 6 vertices, or 54
    // floats.
    for (int k : {0, 1, 2, 0, 2, 3}) {
      const UiVertex& c = q.corners[k];
      v.insert(v.end(), {c.x * sx, c.y * sy, c.u, c.v, q.color.r, q.color.g, q.color.b, q.color.a,
                         textured});
    }
  }
  program_.use();
  glUniform2f(program_.uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(program_.uniform("uAtlas"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTex_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
               GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / kUiFloats));
  glDisable(GL_BLEND);
  ++stats.drawCalls;
  stats.triangles += static_cast<long long>(ui.quads.size() * 2);
}

}  // namespace nh
