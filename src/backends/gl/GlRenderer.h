#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/gl/CameraDirector.h"
#include "backends/gl/GlProgram.h"
#include "backends/gl/Mat4.h"
#include "backends/gl/MeshData.h"
#include "platform/ui/UiDrawList.h"

namespace nh {

class Engine;
class Scene;
class SceneObject;

// Counts of the last frame drawn.
struct FrameStats {
  int drawCalls = 0;
  long long triangles = 0;
  int pointLights = 0;
};

// Draws the night world of the engine's scenes with OpenGL 3.3 core (shaders also valid as
// OpenGL ES 3.0), into an offscreen buffer at the quality level's resolution scale, then scales
// it up to the window and draws the 2D layer over it at full resolution.
class GlRenderer {
 public:
  // Per quality level (0 Low, 1 Medium, 2 High).
  struct Quality {
    float resolutionScale;  // of the window's size, for the 3D view
    int pointLights;        // street lamps lit per frame, nearest first
    float drawDistance;     // share of the camera's far clip drawn
  };
  static Quality quality(int level);

  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Needs a current GL 3.3 core (or ES 3.0) context. False with the reason in `error`.
  bool init(GlProgram::Dialect dialect, std::string& error);

  // Draws a frame of the engine's scenes into the current framebuffer of `width` x `height`
  // pixels; `dt` is the real time since the last frame (seconds). `ui` is drawn over it, in
  // window pixels.
  void render(Engine& engine, int width, int height, double dt, const UiDrawList& ui);
  // The pixels of the frame just drawn (before the swap), RGBA rows from the top.
  std::vector<std::uint8_t> readPixels(int width, int height) const;

  const FrameStats& stats() const { return stats_; }
  const CameraPose& lastPose() const { return pose_; }
  // Forces a quality level for the next frames (the benchmark); -1 follows the device's.
  void setQualityOverride(int level) { qualityOverride_ = level; }
  CameraDirector& cameras() { return cameras_; }
  // An error that GL reported since the last call (0 if none).
  static GLenum takeError();

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    MeshData data;  // kept for its parts, bounds and lights
    float partRadius = 0;
  };
  struct Instance {
    Mat4 model;
    float tint[4];
  };
  struct Batch {
    GpuMesh* mesh;
    const MeshPart* part;
    std::vector<Instance> instances;
    float nearest;  // metres from the camera, for front-to-back order
    bool translucent;
  };

  // The mesh `name` drawn on `owner` (a terrain is its owner's own; others are shared).
  GpuMesh* mesh(const std::string& name, const SceneObject* owner = nullptr);
  GpuMesh* upload(MeshData data);
  void ensureTarget(int width, int height);
  void drawBatches(std::vector<Batch>& batches, bool translucent);
  void drawSky(const CameraPose& pose, float aspect);
  void drawUi(const UiDrawList& ui, int width, int height);
  void setWorldUniforms(Engine& engine, const Mat4& viewProj, const CameraPose& pose, float far,
                        int lightBudget, Vec3 focus);

  GlProgram world_, sky_, ui_;
  GLuint instanceVbo_ = 0;
  GLuint skyVao_ = 0;
  GLuint uiVao_ = 0, uiVbo_ = 0;
  GLuint atlasTex_ = 0;
  const UiAtlas* atlasSeen_ = nullptr;
  std::uint64_t atlasRevision_ = 0;
  GLuint fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
  int targetW_ = 0, targetH_ = 0;
  std::map<std::string, std::unique_ptr<GpuMesh>, std::less<>> meshes_;
  std::unique_ptr<GpuMesh> sprite_, sign_, blob_;
  std::vector<MeshLight> frameLights_;  // lamps of the meshes drawn this frame, world space
  CameraDirector cameras_;
  CameraPose pose_;
  FrameStats stats_;
  int qualityOverride_ = -1;
  double clock_ = 0;  // seconds of real time drawn, for the stars' twinkle
};

}  // namespace nh
