#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "backends/gl/LightReach.h"
#include "backends/gl/Mat4.h"
#include "backends/gl/MeshData.h"

namespace nh {

// What the renderer's passes share: the meshes on the GPU, the frame's draws and lights, and the
// night's fixed colours.
constexpr int kMaxPointLights = 8;
constexpr unsigned kHeadlightBit = 1u << kMaxPointLights;  // in a batch's light mask
constexpr float kHeadlightRange = 70;                      // metres

// The sky and fog of the night.
constexpr Vec3 kFogColor{0.03f, 0.038f, 0.06f};
constexpr Vec3 kAmbient{0.16f, 0.18f, 0.26f};
constexpr Vec3 kMoonColor{0.22f, 0.24f, 0.34f};
inline const Vec3 kMoonDir = Vec3{-0.45f, 0.55f, 0.7f}.normalized();
constexpr Vec3 kHeadlightColor{1.0f, 0.95f, 0.82f};
// How strongly the headlights light what they reach, over their colour.
constexpr float kHeadlightStrength = 5.0f;

// GL takes offsets into the bound buffer as pointers; bytes from the buffer's start.
inline const void* bufferOffset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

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
  unsigned lightMask = 0;         // bit i: the frame's lamp i reaches it; bit 8: the headlights do
  std::size_t firstInstance = 0;  // where its instances start in the frame's instance buffer
};
// A mesh part to draw, before batching.
struct Item {
  GpuMesh* mesh = nullptr;
  const MeshPart* part = nullptr;
  Instance instance;
  LightReach::Box box;          // the part's bounds as they stand in the world
  float radius = 0;             // metres, of its bounding sphere round the box's centre
  const void* owner = nullptr;  // the draw item it comes from (its key)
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
  std::vector<Lamp> lamps;   // nearest the point of interest first, at most the light budget
  std::uint64_t number = 0;  // counts the frames drawn
  double clock = 0;          // seconds of real time drawn, for the water's ripples
};

}  // namespace nh
