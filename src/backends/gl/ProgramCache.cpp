/*
 * Assembles the world shader's variants by putting #define lines before one shared source, builds
 * each when first asked for, and keeps it by its numbers. Warming walks a queue of variant and
 * pass state pairs, drawing one small quad offscreen for each until the time budget is spent. Real
 * passes and warming share one set of drawn keys, so a pair already drawn by either is not warmed
 * again. All of it that touches GL needs the context current, the destructor included.
 */
#include "backends/gl/ProgramCache.h"

#include <chrono>

#include "backends/gl/Shaders.h"

namespace nh {

std::vector<ProgramCache::Source> ProgramCache::sources() {
  std::vector<Source> all{{"sky", shaders::kSkyVertex, shaders::kSkyFragment},
                          {"ui", shaders::kUiVertex, shaders::kUiFragment},
                          {"upscale", shaders::kUpscaleVertex, shaders::kUpscaleFragment},
                          {"sign text", shaders::kSignTextVertex,
                           std::string(shaders::kRollOff) + shaders::kSignTextFragment},
                          {"world blob", shaders::kWorldVertex, worldFragment(1, 0, 0)}};
  // Blob shadows (mode 1) take no lights, so their single entry stands above and the loop covers
  // only lit and water.
  for (int mode : {0, 2}) {
    for (int points = 0; points <= kMaxPointLights; ++points) {
      for (int spots : {0, 2}) {
        all.push_back({"world mode " + std::to_string(mode) + ", " + std::to_string(points) +
                           " lamps, " + std::to_string(spots) + " headlights",
                       shaders::kWorldVertex, worldFragment(mode, points, spots)});
      }
    }
  }
  return all;
}

std::string ProgramCache::worldFragment(int mode, int points, int spots) {
  // The defines must come before the shader text, whose preprocessor lines can only see what is
  // defined above them.
  return "#define MODE " + std::to_string(mode) + "\n#define POINT_LIGHTS " +
         std::to_string(points) + "\n#define SPOT_LIGHTS " + std::to_string(spots) + "\n" +
         shaders::kRollOff + shaders::kWorldFragment;
}

ProgramCache::~ProgramCache() {
  if (warmFbo_) glDeleteFramebuffers(1, &warmFbo_);
  if (warmColor_) glDeleteTextures(1, &warmColor_);
  if (warmDepth_) glDeleteRenderbuffers(1, &warmDepth_);
}

bool ProgramCache::init(GlProgram::Dialect dialect, std::string& error) {
  dialect_ = dialect;
  // The map owns the programs, so pointers handed out earlier by world() dangle from here on.
  world_.clear();
  // The fullest variant proves the shader compiles here; the others are built on first use.
  GlProgram probe;
  return probe.build(shaders::kWorldVertex, worldFragment(2, kMaxPointLights, 2), dialect, error);
}

ProgramCache::WorldProgram* ProgramCache::world(int mode, int points, int spots) {
  // One decimal field for each number: mode 2 with 3 lamps and 2 headlights gives 232. Keys stay
  // distinct while points and spots are below 10.
  const int key = mode * 100 + points * 10 + spots;
  auto it = world_.find(key);
  if (it != world_.end()) return it->second.get();
  auto p = std::make_unique<WorldProgram>();
  std::string error;
  if (!p->program.build(shaders::kWorldVertex, worldFragment(mode, points, spots), dialect_,
                        error)) {
    p.reset();
  }
  // A failed build is stored as null too, so a variant that does not compile is tried once and not
  // again at each draw; its error text is dropped.
  return (world_[key] = std::move(p)).get();
}

bool ProgramCache::warm(int qualityLevel, int lamps, double budgetMs, const GpuMesh& sprite,
                        GLuint instanceVbo) {
  // The queue is refilled only when the level changes; `lamps` is not looked at again while the
  // level stays the same.
  if (qualityLevel != warmLevel_) {
    // Most used first: lit opaque, the blob shadows, lit blended (a parking bay's marking),
    // water. Fewer lamps first: far batches are reached by none.
    warmLevel_ = qualityLevel;
    warmQueue_.clear();
    std::vector<WarmKey> order;
    for (int p = 0; p <= lamps; ++p) {
      for (int s : {0, 2}) order.push_back({0, p, s, false});
    }
    order.push_back({1, 0, 0, true});
    // Mode 0 comes up a second time here, blended: it is the same program as in the opaque keys,
    // but a different pass state, so it is warmed apart.
    for (bool translucent : {true, false}) {
      const int mode = translucent ? 0 : 2;
      for (int p = 0; p <= lamps; ++p) {
        for (int s : {0, 2}) order.push_back({mode, p, s, translucent});
      }
    }
    // Filled backwards because work is taken from the back: the first entry of `order` ends up
    // last and is drawn first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      if (!drawnKeys_.contains(*it)) warmQueue_.push_back(*it);
    }
  }
  const auto start = std::chrono::steady_clock::now();
  bool first = true;
  while (true) {
    while (!warmQueue_.empty() && drawnKeys_.contains(warmQueue_.back())) warmQueue_.pop_back();
    if (warmQueue_.empty()) return true;
    const double spent =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Time is checked between programs, so the last one may overrun. With a budget of 5 ms and 4
    // ms a program, the second starts at 4 ms and the call returns false at 8.
    if (!first && spent >= budgetMs) return false;
    first = false;
    warmOne(warmQueue_.back(), sprite, instanceVbo);
    warmQueue_.pop_back();
  }
}

void ProgramCache::warmOne(const WarmKey& key, const GpuMesh& sprite, GLuint instanceVbo) {
  // Made at the first warm-up and kept for the later ones; only the destructor frees it.
  if (!warmFbo_) {
    // The formats of the 3D view's target: the machine code depends on them.
    glGenFramebuffers(1, &warmFbo_);
    glGenTextures(1, &warmColor_);
    glGenRenderbuffers(1, &warmDepth_);
    glBindTexture(GL_TEXTURE_2D, warmColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindRenderbuffer(GL_RENDERBUFFER, warmDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 4, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, warmFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, warmColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, warmDepth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, warmFbo_);
  glViewport(0, 0, 4, 4);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  // One instance of the sprite quad, stood up to face the view, through the same vertex layout
  // as every mesh; the view-projection is the identity.
  const Instance one{Mat4::trs({}, Quat::fromAxisAngle(Vec3::right(), 90), {1, 1, 1}),
                     {1, 1, 1, 0}};
  const Mat4 identity;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  // Replaces whatever the instance buffer held, so instances a caller had put there must be
  // uploaded again.
  glBufferData(GL_ARRAY_BUFFER, sizeof one, &one, GL_STREAM_DRAW);
  const MeshPart& quad = sprite.data.parts.front();
  auto drawOne = [&] {
    glBindVertexArray(sprite.vao);
    // A mat4 attribute takes four slots, one a column: 4 to 7, at byte offsets 0, 16, 32 and 48 of
    // the instance. The pointers refer to the buffer bound to GL_ARRAY_BUFFER now, which is
    // `instanceVbo`.
    for (GLuint a = 0; a < 4; ++a) {
      glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            bufferOffset(static_cast<std::size_t>(a) * 4 * sizeof(float)));
    }
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          bufferOffset(offsetof(Instance, tint)));
    glDrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(quad.indexCount), GL_UNSIGNED_INT,
        bufferOffset(static_cast<std::size_t>(quad.firstIndex) * sizeof(std::uint32_t)), 1);
  };
  markDrawn(key);  // if it does not compile here, there is nothing to warm
  if (WorldProgram* wp = world(key.mode, key.points, key.spots)) {
    wp->program.use();
    glUniformMatrix4fv(wp->program.uniform("uViewProj"), 1, GL_FALSE, identity.data());
    wp->frame = 0;  // its frame values are set again at its next real draw
    glDepthFunc(GL_LESS);
    // Blending, no depth writes and the polygon offset make up the blended state; an opaque key is
    // drawn without them.
    if (key.translucent) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1, -1);
    }
    drawOne();
    // Undone for opaque keys as well, where it changes nothing. Depth writes must come back on,
    // since a masked depth buffer ignores glClear.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDepthFunc(GL_LESS);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  // Leaves the default framebuffer bound and the viewport at 4 x 4, so whoever draws next has to
  // bind its target and set its viewport.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace nh
