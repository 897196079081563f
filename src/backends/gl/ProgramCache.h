#pragma once

#include <epoxy/gl.h>

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backends/gl/GlProgram.h"
#include "backends/gl/WorldDraw.h"

namespace nh {

// The world shader's variants, each compiled on first use, and their warm-up: drawn once
// offscreen in the state of the pass that uses it, ahead of the drive (a software rasterizer
// compiles a program's machine code at its first draw in each state, up to about 150 ms without
// its disk cache).
class ProgramCache {
 public:
  // One compiled variant of the world shader, and the frame whose shared values it holds.
  struct WorldProgram {
    GlProgram program;
    std::uint64_t frame = 0;
  };
  // A world program in the state of its pass: opaque, or blended (translucent meshes).
  struct WarmKey {
    int mode, points, spots;
    bool translucent;
    auto operator<=>(const WarmKey&) const = default;
  };
  // A program's sources as written before the dialect's header.
  struct Source {
    std::string name;
    std::string vertex, fragment;
  };

  ProgramCache() = default;
  ~ProgramCache();
  ProgramCache(const ProgramCache&) = delete;
  ProgramCache& operator=(const ProgramCache&) = delete;

  // Every program the renderer can build: the sky, UI, upscale, sign lettering, and each variant
  // of the world shader.
  static std::vector<Source> sources();
  // The world shader's fragment stage for MODE (0 lit, 1 blob shadow, 2 water), POINT_LIGHTS
  // (0..8) and SPOT_LIGHTS (0 or 2).
  static std::string worldFragment(int mode, int points, int spots);

  // Forgets every program; the fullest variant proves the shader compiles in `dialect`. False
  // with the reason in `error`.
  bool init(GlProgram::Dialect dialect, std::string& error);
  GlProgram::Dialect dialect() const { return dialect_; }

  // The world program of that kind, built on first use; null if it does not compile.
  WorldProgram* world(int mode, int points, int spots);
  // Marks the key drawn (by a pass or the warm-up).
  void markDrawn(const WarmKey& key) { drawnKeys_.insert(key); }

  // Warms the programs a scene can need with up to `lamps` street lamps per draw, going on until
  // `budgetMs` of real time is spent (at least one), in order of use; true when none is left.
  // `sprite` is drawn, one instance from `instanceVbo`.
  bool warm(int qualityLevel, int lamps, double budgetMs, const GpuMesh& sprite,
            GLuint instanceVbo);
  // Whether warm() has nothing left for that quality level.
  bool warmed(int qualityLevel) const { return qualityLevel == warmLevel_ && warmQueue_.empty(); }

 private:
  void warmOne(const WarmKey& key, const GpuMesh& sprite, GLuint instanceVbo);

  GlProgram::Dialect dialect_ = GlProgram::Dialect::Core33;
  std::map<int, std::unique_ptr<WorldProgram>> world_;
  // What warm() has left to do for `warmLevel_`, next last; keys drawn so far.
  std::vector<WarmKey> warmQueue_;
  int warmLevel_ = -1;
  std::set<WarmKey> drawnKeys_;
  GLuint warmFbo_ = 0, warmColor_ = 0, warmDepth_ = 0;
};

}  // namespace nh
