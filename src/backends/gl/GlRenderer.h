#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/gl/CameraDirector.h"
#include "backends/gl/GlProgram.h"
#include "backends/gl/LightReach.h"
#include "backends/gl/Mat4.h"
#include "backends/gl/MeshData.h"
#include "backends/gl/SignTextAtlas.h"
#include "platform/backend/Renderer.h"
#include "platform/ui/UiDrawList.h"

namespace nh {

class Engine;
class Scene;
class SceneObject;

// Draws the night world of the engine's scenes with OpenGL 3.3 core (shaders also valid as
// OpenGL ES 3.0), into an offscreen buffer at the quality level's resolution scale, then scales
// it up to the window and draws the 2D layer over it at full resolution.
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
  struct ShaderSource {
    std::string name;
    std::string vertex, fragment;
  };
  static std::vector<ShaderSource> shaderSources();

  GlRenderer() = default;
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Needs a current GL 3.3 core (or ES 3.0) context. False with the reason in `error`.
  bool init(GlProgram::Dialect dialect, std::string& error);

  // The window draws at its own pace (draw); the engine's end of frame needs nothing here.
  void render(const RenderFrame& /*frame*/) override {}
  // Draws the frame's scenes into the current framebuffer of the view's size, the view's 2D layer
  // over them in window pixels.
  void draw(const RenderView& view) override;
  void finish() override { glFinish(); }
  // The live mesh and sprite renderers, kept from the engine's hooks so a picture never walks
  // the scene tree.
  void componentActivated(Component& component) override;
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
  std::string loadSignFont(const std::string& path);

  const CameraPose& lastPose() const { return pose_; }
  CameraDirector& cameras() { return cameras_; }
  // An error that GL reported since the last call (0 if none).
  static GLenum takeError();

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    MeshData data;  // kept for its parts, bounds and lights
    float partRadius = 0;
    bool owned = false;  // built for one object (a terrain tile, the city's streets)
  };
  struct Instance {
    Mat4 model;
    float tint[4] = {1, 1, 1, 1};
  };
  // One draw: a run of a mesh's indices (one part, or neighbouring parts of a mesh drawn once
  // that the same lights reach) for each of its instances.
  struct Batch {
    GpuMesh* mesh = nullptr;
    std::uint32_t firstIndex = 0, indexCount = 0;
    std::vector<Instance> instances;
    float nearest = 0;  // metres from the camera, for front-to-back order
    bool translucent = false;
    unsigned lightMask = 0;  // bit i: the frame's lamp i reaches it; bit 8: the headlights do
    std::size_t firstInstance = 0;  // where its instances start in the frame's instance buffer
  };
  // A mesh part to draw, before batching.
  struct Item {
    GpuMesh* mesh = nullptr;
    const MeshPart* part = nullptr;
    Instance instance;
    LightReach::Box box;  // the part's bounds as they stand in the world
    float radius = 0;     // metres, of its bounding sphere round the box's centre
    const Component* owner = nullptr;
  };
  // A street lamp lit this frame, world space.
  struct Lamp {
    Vec3 position, color;
    float range = 0;                  // metres
    const GpuMesh* source = nullptr;  // the mesh it belongs to
  };
  // What the world programs share within a frame.
  struct WorldFrame {
    Mat4 viewProj;
    Vec3 camPos;
    float fogDensity = 0;  // per metre
    int spots = 0;         // headlights on (0 or 2)
    // Each headlight: (x, y, z, 1 / range) and (direction, cosine of the cone's edge).
    std::array<float, 8> spotPos{}, spotDir{};
    Vec2 waterOffset;
    std::vector<Lamp> lamps;  // nearest the point of interest first, at most the light budget
  };
  // One compiled variant of the world shader, and the frame whose shared values it holds.
  struct WorldProgram {
    GlProgram program;
    std::uint64_t frame = 0;
  };

  // The mesh `name` drawn on `owner` (a terrain is its owner's own; others are shared).
  GpuMesh* mesh(const std::string& name, const SceneObject* owner = nullptr);
  GpuMesh* upload(MeshData data);
  void ensureTarget(int width, int height);
  void drawBatches(std::vector<Batch>& batches, bool translucent);
  void drawSky(const CameraPose& pose, float aspect);
  void drawUi(const UiDrawList& ui, int width, int height);
  // Lettering of `signs` (mesh space) as they stand under `model`, for this frame's sign draw;
  // those out of view or too far to read are left out.
  void addSigns(const std::vector<MeshSign>& signs, const Mat4& model,
                const std::array<std::array<float, 4>, 6>& planes);
  // The frame's sign lettering in one blended draw over the world.
  void drawSigns();
  void prepareWorldFrame(Engine& engine, const Mat4& viewProj, const CameraPose& pose, float far,
                         int lightBudget, Vec3 focus);
  // A world program in the state of its pass: opaque, or blended (translucent meshes).
  struct WarmKey {
    int mode, points, spots;
    bool translucent;
    auto operator<=>(const WarmKey&) const = default;
  };
  // Marks the key drawn; true when it was drawn before.
  bool markDrawn(const WarmKey& key) { return !drawnKeys_.insert(key).second; }
  void warm(const WarmKey& key);
  // The world program of that kind, built on first use; null if it does not compile.
  WorldProgram* worldProgram(int mode, int points, int spots);
  // Which of the frame's lights can reach an item's box, as a batch's light mask.
  // A part of `mesh` with its lamps baked in takes none of that mesh's own lamps.
  unsigned lightsReaching(const LightReach::Box& box, const GpuMesh* bakedFrom) const;
  // The frame's items in draws: one per mesh part and set of lights that reach its instances.
  std::vector<Batch> batchItems() const;
  void drawBatch(const Batch& b);
  void drawInstances(const Batch& b);
  // All batches' instances in one buffer for the frame; sets each batch's firstInstance.
  void uploadInstances(std::vector<Batch>& batches);

  // An enabled renderer on an active object, and its mesh once looked up (a terrain's key hashes
  // all of its samples, so it is found once, not every picture).
  struct Drawn {
    Component* component = nullptr;
    GpuMesh* mesh = nullptr;
    bool resolved = false;
  };
  // In the order they became live; `drawnAt_` holds each one's place for a removal in constant
  // time.
  std::vector<Drawn> drawn_;
  std::unordered_map<const Component*, std::size_t> drawnAt_;

  // What warmPrograms() has left to do for `warmLevel_`, next last; keys drawn so far.
  std::vector<WarmKey> warmQueue_;
  int warmLevel_ = -1;
  std::set<WarmKey> drawnKeys_;
  GLuint warmFbo_ = 0, warmColor_ = 0, warmDepth_ = 0;
  std::uint64_t pictures_ = 0;  // drawn since init

  GlProgram::Dialect dialect_ = GlProgram::Dialect::Core33;
  std::map<int, std::unique_ptr<WorldProgram>> worldPrograms_;
  WorldFrame worldFrame_;
  std::uint64_t frameNumber_ = 0;
  GlProgram sky_, ui_, upscale_, signText_;
  SignTextAtlas signAtlas_;
  GLuint signVao_ = 0, signVbo_ = 0, signTex_ = 0;
  std::uint64_t signTexRevision_ = 0;
  std::vector<float> signVertices_;  // this frame's: position, uv and ink per vertex
  std::vector<Instance> instanceScratch_;
  std::vector<Item> items_;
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
  std::vector<Lamp> frameLights_;  // lamps of the meshes drawn this frame, world space
  CameraDirector cameras_;
  CameraPose pose_;
  RenderStats stats_;
  double clock_ = 0;  // seconds of real time drawn, for the stars' twinkle
};

}  // namespace nh
