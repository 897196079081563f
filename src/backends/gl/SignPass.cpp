/*
 * Turns the texts of signs into textured quads in world space on the CPU and draws them together
 * in one call. After init, add appends the visible signs of one mesh instance to vertices_, and
 * draw uploads, draws and empties that list. Looking up a text in add can also write it into the
 * atlas, so draw compares image revisions and uploads the texture again when they differ.
 */
#include "backends/gl/SignPass.h"

#include <array>
#include <utility>

#include "backends/gl/Shaders.h"

namespace nh {

namespace {
// Lettering further than this is not drawn (metres): too small to read, and hazed away.
constexpr float kSignReach = 160;
constexpr int kSignFloats = 8;  // position, uv, ink
}  // namespace

// Names still 0 were never made, as when init failed to build the program.
SignPass::~SignPass() {
  if (tex_) glDeleteTextures(1, &tex_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SignPass::init(GlProgram::Dialect dialect, std::string& error) {
  if (!program_.build(shaders::kSignTextVertex,
                      std::string(shaders::kRollOff) + shaders::kSignTextFragment, dialect,
                      error)) {
    return false;
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Component count and first float of each attribute: ink is 3 floats from float 5, byte 20 of
  // the vertex's 32.
  const std::array<std::pair<int, int>, 3> attribs{{{3, 0}, {2, 3}, {3, 5}}};
  for (GLuint a = 0; a < attribs.size(); ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(
        a, attribs[a].first, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(kSignFloats * sizeof(float)),
        bufferOffset(static_cast<std::size_t>(attribs[a].second) * sizeof(float)));
  }
  glBindVertexArray(0);
  glGenTextures(1, &tex_);
  return true;
}

void SignPass::add(const std::vector<MeshSign>& signs, const Mat4& model, const Frustum& frustum,
                   Vec3 cam) {
  for (const MeshSign& s : signs) {
    Vec3 n = s.outward, c = s.center;
    const Vec3 origin = model.transformPoint({0, 0, 0});
    // Taking off the moved origin drops the translation and leaves a direction; its length is
    // free, since only the sign of the dot product is used.
    Vec3 nWorld = model.transformPoint(n) - origin;
    Vec3 cWorld = model.transformPoint(c);
    if (dot(nWorld, cam - cWorld) <= 0) {
      if (!s.twoSided) continue;    // seen from behind: the wall it is on hides it
      // With n = (0, 0, 1), a centre at z = 0.1 moves to z = -0.1; this needs n to be of unit
      // length.
      c = c - n * (2 * dot(c, n));  // the other face, through the mesh's middle plane
      n = n * -1.0f;
      cWorld = model.transformPoint(c);
    }
    if ((cWorld - cam).lengthSquared() > kSignReach * kSignReach) continue;
    // The radius is the face's whole diagonal, a generous bound: an unscaled 3 by 4 m face gets 5
    // m, though its corners lie 2.5 m out.
    if (!frustum.sphereVisible(cWorld,
                               length(model.transformPoint({s.width, s.height, 0}) - origin))) {
      continue;
    }
    // Looked up after the culling, so a text takes a row of the atlas only once a sign bearing it
    // passes these tests.
    const SignTextAtlas::Entry* e = atlas_.find(s.text);
    if (!e) continue;
    // As large as fits the face, in the text's own shape; `right` is the reader's right.
    float h = s.height, w = h * e->aspect;
    // A 2 by 0.5 m face with aspect 5 would need 2.5 m across, so w becomes 2 and h 0.4.
    if (w > s.width) w = s.width, h = w / e->aspect;
    // n was reversed for the far face, so right reverses with it and the text is not mirrored
    // there.
    const Vec3 right = cross(n, s.up);
    const Vec3 corners[4] = {model.transformPoint(c - right * (w / 2) + s.up * (h / 2)),
                             model.transformPoint(c + right * (w / 2) + s.up * (h / 2)),
                             model.transformPoint(c + right * (w / 2) - s.up * (h / 2)),
                             model.transformPoint(c - right * (w / 2) - s.up * (h / 2))};
    const float uv[4][2] = {{e->u0, e->v0}, {e->u1, e->v0}, {e->u1, e->v1}, {e->u0, e->v1}};
    for (int k : {0, 1, 2, 0, 2, 3}) {
      const Vec3& p = corners[k];
      vertices_.insert(vertices_.end(),
                       {p.x, p.y, p.z, uv[k][0], uv[k][1], s.ink.x, s.ink.y, s.ink.z});
    }
  }
}

void SignPass::draw(const WorldFrame& f, RenderStats& stats) {
  if (vertices_.empty()) return;
  const UiAtlas& image = atlas_.image();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex_);
  if (image.revision != texRevision_) {
    texRevision_ = image.revision;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image.width, image.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    // No mipmaps are uploaded, and the default minifying filter would need them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  program_.use();
  glUniformMatrix4fv(program_.uniform("uViewProj"), 1, GL_FALSE, f.viewProj.data());
  glUniform3f(program_.uniform("uCamPos"), f.camPos.x, f.camPos.y, f.camPos.z);
  glUniform1f(program_.uniform("uFogDensity"), f.fogDensity);
  glUniform3f(program_.uniform("uFogColor"), kFogColor.x, kFogColor.y, kFogColor.z);
  glUniform1i(program_.uniform("uText"), 0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
               vertices_.data(), GL_STREAM_DRAW);
  glDisable(GL_CULL_FACE);  // the quads wind as their reader sees them, either way round
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / kSignFloats));
  glEnable(GL_CULL_FACE);
  glBindVertexArray(0);
  ++stats.drawCalls;
  stats.triangles += static_cast<long long>(vertices_.size() / kSignFloats / 3);
  // Emptied last, as the counts above read it; if kept, these signs would be drawn again with the
  // next frame's.
  vertices_.clear();
}

}  // namespace nh
