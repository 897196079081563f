#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/gl/BatchDrawer.h"
#include "backends/gl/Frustum.h"
#include "backends/gl/GlProgram.h"
#include "backends/gl/GpuMeshStore.h"
#include "backends/gl/Mat4.h"
#include "backends/gl/ProgramCache.h"
#include "backends/gl/SignPass.h"
#include "backends/gl/SkyPass.h"
#include "backends/gl/UiPass.h"
#include "backends/gl/UpscalePass.h"
#include "backends/gl/WorldDraw.h"
#include "platform/backend/FrameDescription.h"
#include "platform/backend/Renderer.h"

namespace nh {

// Draws the night world of the frame's description with OpenGL 3.3 core (shaders also valid as
// OpenGL ES 3.0), into an offscreen buffer at the quality level's resolution scale, then scales
// it up to the window and draws the 2D layer over it at full resolution. It turns the
// description's draw items into what they show (mesh parts, lamps, sign lettering) and runs the
// passes in order: OpaquePass, SkyPass, TranslucentPass, UpscalePass, UiPass. Of the engine it
// reads only the view it is given (and a mesh's source object, once, when that mesh is built).
class GlRenderer : public Renderer {
 public:
  // Per quality level (0 Low, 1 Medium, 2 High).
  struct Quality {
    float resolutionScale;  // of the window's size, for the 3D view
    int pointLights;        // street lamps lit per frame, nearest first
    float drawDistance;     // share of the camera's far clip drawn
  };
  static Quality quality(int level);

  // Every program the renderer can build (each variant of the world shader), as written before
  // the dialect's header: for checking them against a reference compiler.
  using ShaderSource = ProgramCache::Source;
  static std::vector<ShaderSource> shaderSources() { return ProgramCache::sources(); }

  GlRenderer() = default;
  ~GlRenderer() override = default;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Needs a current GL 3.3 core (or ES 3.0) context. False with the reason in `error`.
  bool init(GlProgram::Dialect dialect, std::string& error);

  // The window draws at its own pace (draw); the engine's end of frame needs nothing here.
  void render(const RenderFrame& /*frame*/) override {}
  // Draws the view's world description into the current framebuffer of the view's size, its 2D
  // layer over it in window pixels.
  void draw(const RenderView& view) override;
  void finish() override { glFinish(); }
  // A drawn thing's mesh is looked up once while it stays live (a terrain's key hashes all of
  // its samples); these hooks forget it.
  void componentDeactivated(Component& component) override;
  void componentDestroyed(Component& component) override;
  // The pixels of the frame just drawn (before the swap), RGBA rows from the top.
  std::vector<std::uint8_t> readPixels(int width, int height) const override;
  std::string takeDrawError() override;
  RenderStats stats() const override { return stats_; }

  // Builds the world programs a scene can need at the quality level, each drawn once offscreen in
  // the state of the pass that uses it (a software rasterizer compiles a program's machine code
  // at its first draw in each state, up to about 150 ms without its disk cache). Goes on until
  // `budgetMs` of real time is spent (at least one), in order of use; true when none is left.
  // draw() calls it itself on the frames where no truck is driven (boot, loading and menu
  // screens), so driving never waits for a program.
  bool warmPrograms(int qualityLevel, double budgetMs);

  // The font the world's signs are lettered in; "" when it loaded, else what is wrong (the signs
  // then show their boards without letters).
  std::string loadSignFont(const std::string& path) { return signs_.loadFont(path); }
  // Vehicles are drawn from the models under `dir`/models from now on; a model that cannot be
  // read is a draw error naming its file (takeDrawError), and the vehicle is not drawn.
  void setAssetsDir(const std::string& dir) { meshes_.setAssetsDir(dir); }

  const CameraPose& lastPose() const { return pose_; }
  // An error that GL reported since the last call (0 if none).
  static GLenum takeError();

 private:
  // What the frame shows: its items' mesh parts (after culling), lamps and sign lettering.
  void gather(const FrameDescription& frame, const Frustum& frustum, Vec2& waterOffset);
  void prepareWorldFrame(const FrameDescription& frame, const Mat4& viewProj, float far,
                         int lightBudget);

  // Each live draw item's mesh (null: none by that name), by the item's key.
  // Each drawn item's mesh, and its plain one (a vehicle's at Low quality while driving).
  struct Resolved {
    std::array<GpuMesh*, 2> mesh{};
    std::array<bool, 2> looked{};
  };
  std::unordered_map<const void*, Resolved> resolved_;

  std::uint64_t pictures_ = 0;  // drawn since init

  ProgramCache programs_;
  GpuMeshStore meshes_;
  BatchDrawer drawer_;
  SkyPass sky_;
  SignPass signs_;
  UpscalePass upscale_;
  UiPass ui_;
  WorldFrame worldFrame_;
  std::vector<Item> items_;
  std::vector<Lamp> frameLights_;  // lamps of the meshes drawn this frame, world space
  CameraPose pose_;
  RenderStats stats_;
};

}  // namespace nh
