/*
 * Draws batches of instanced meshes with OpenGL. upload() packs the instances of all batches into
 * one buffer and notes in each batch where its own begin, so it has to run after init() and before
 * draw() gets the same batches. Each non-empty batch of the requested pass then takes one
 * instanced draw call, with a shader program picked by its kind of mesh and the number of lights
 * on it.
 */
#include "backends/gl/BatchDrawer.h"

#include <algorithm>
#include <array>

namespace nh {

BatchDrawer::~BatchDrawer() {
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
}

void BatchDrawer::init() {
  glGenBuffers(1, &instanceVbo_);
}

void BatchDrawer::upload(std::vector<Batch>& batches) {
  std::size_t total = 0;
  for (const auto& b : batches) total += b.instances.size();
  scratch_.clear();
  scratch_.reserve(total);
  for (auto& b : batches) {
    // Batches of 3, 0 and 5 instances start at 0, 3 and 3.
    b.firstInstance = scratch_.size();
    scratch_.insert(scratch_.end(), b.instances.begin(), b.instances.end());
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(Instance)), scratch_.data(),
               GL_STREAM_DRAW);
}

void BatchDrawer::draw(const std::vector<Batch>& batches, bool translucent, const WorldFrame& frame,
                       const GpuMesh* blob, ProgramCache& programs, RenderStats& stats) {
  // List order is draw order within a pass, which matters for blending.
  for (const auto& b : batches) {
    if (b.translucent == translucent && !b.instances.empty()) {
      drawBatch(b, frame, blob, programs, stats);
    }
  }
}

void BatchDrawer::drawBatch(const Batch& b, const WorldFrame& f, const GpuMesh* blob,
                            ProgramCache& programs, RenderStats& stats) {
  const int mode = b.mesh == blob ? 1 : (b.mesh->data.water ? 2 : 0);
  std::array<float, static_cast<std::size_t>(kMaxPointLights) * 4> pos{};
  std::array<float, static_cast<std::size_t>(kMaxPointLights) * 3> col{};
  int points = 0;
  for (std::size_t i = 0; i < f.lamps.size(); ++i) {
    // Bit i of the mask stands for lamp i, and the chosen lamps are packed: bits 0 and 2 fill
    // slots 0 and 1. The mask must not pick more than kMaxPointLights lamps, as the arrays hold no
    // more.
    if (!(b.lightMask & (1u << i))) continue;
    const Lamp& l = f.lamps[i];
    const auto k = static_cast<std::size_t>(points++);
    pos[k * 4] = l.position.x;
    pos[k * 4 + 1] = l.position.y;
    pos[k * 4 + 2] = l.position.z;
    pos[k * 4 + 3] = 1.0f / std::max(l.range, 0.01f);
    col[k * 3] = l.color.x * MeshLight::kStrength;
    col[k * 3 + 1] = l.color.y * MeshLight::kStrength;
    col[k * 3 + 2] = l.color.z * MeshLight::kStrength;
  }
  const int spots = (b.lightMask & kHeadlightBit) ? f.spots : 0;
  programs.markDrawn({mode, points, spots, b.translucent});
  ProgramCache::WorldProgram* wp = programs.world(mode, points, spots);
  if (!wp) return;
  const GlProgram& prog = wp->program;
  prog.use();
  // Uniforms stay with a program, so values shared by the whole frame are set at its first batch
  // only. The frame number must change each frame, or the old camera would stay.
  if (wp->frame != f.number) {
    wp->frame = f.number;
    glUniformMatrix4fv(prog.uniform("uViewProj"), 1, GL_FALSE, f.viewProj.data());
    glUniform3f(prog.uniform("uCamPos"), f.camPos.x, f.camPos.y, f.camPos.z);
    glUniform3f(prog.uniform("uMoonDir"), kMoonDir.x, kMoonDir.y, kMoonDir.z);
    glUniform3f(prog.uniform("uMoonColor"), kMoonColor.x, kMoonColor.y, kMoonColor.z);
    glUniform3f(prog.uniform("uAmbient"), kAmbient.x, kAmbient.y, kAmbient.z);
    glUniform3f(prog.uniform("uFogColor"), kFogColor.x, kFogColor.y, kFogColor.z);
    glUniform1f(prog.uniform("uFogDensity"), f.fogDensity);
    if (spots > 0) {
      // Both headlights aim the same way.
      glUniform4fv(prog.uniform("uSpotPos"), spots, f.spotPos.data());
      glUniform4fv(prog.uniform("uSpotDir"), 1, f.spotDir.data());
      const Vec3 c = kHeadlightColor * kHeadlightStrength;
      glUniform3f(prog.uniform("uSpotColor"), c.x, c.y, c.z);
    }
    if (mode == 2) {
      glUniform2f(prog.uniform("uWaterOffset"), f.waterOffset.x, f.waterOffset.y);
      glUniform1f(prog.uniform("uTime"), static_cast<float>(f.clock));
    }
  }
  // Set for each batch, because batches lit by different lamps but the same number of them can
  // share a program.
  if (points > 0) {
    glUniform4fv(prog.uniform("uPointPos"), points, pos.data());
    glUniform3fv(prog.uniform("uPointColor"), points, col.data());
  }
  drawInstances(b, stats);
}

void BatchDrawer::drawInstances(const Batch& b, RenderStats& stats) {
  glBindVertexArray(b.mesh->vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  // The draw call has no first-instance argument, so the attribute pointers are moved to the
  // batch's first instance instead. Attributes 4 to 7 read the first 16 floats of Instance, which
  // must stay at its start; the mesh's vertex array must already step them once per instance.
  const std::size_t first = b.firstInstance * sizeof(Instance);
  for (GLuint a = 0; a < 4; ++a) {
    glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, stride,
                          bufferOffset(first + static_cast<std::size_t>(a) * 4 * sizeof(float)));
  }
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                        bufferOffset(first + offsetof(Instance, tint)));
  glDrawElementsInstanced(
      GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
      bufferOffset(static_cast<std::size_t>(b.firstIndex) * sizeof(std::uint32_t)),
      static_cast<GLsizei>(b.instances.size()));
  ++stats.drawCalls;
  // Widened before multiplying: 100,000 triangles in 50,000 instances make 5 billion, too many for
  // 32 bits.
  stats.triangles +=
      static_cast<long long>(b.indexCount / 3) * static_cast<long long>(b.instances.size());
}

}  // namespace nh
