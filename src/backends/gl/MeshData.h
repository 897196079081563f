#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace nh {

// One vertex as the world shader reads it: colours are linear 0..1, emissive is added unlit.
struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec3 color;
  Vec3 emissive;
};

// A run of indices with its own bounds, culled on its own (a city is many blocks).
struct MeshPart {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  Vec3 boundsMin;
  Vec3 boundsMax;
  // The street lamps' light is in its vertices' emissive colour (a flat road under fixed lamps),
  // so the renderer lights it with no lamp of its own.
  bool lampsBaked = false;
  // A model's moving part: 0..3 the wheel FL, FR, RL, RR (turned about `pivot`, its centre in the
  // mesh's space), else -1.
  int wheel = -1;
  Vec3 pivot;
  float wheelRadius = 0;  // metres
  // A model's lamp group, drawn either dark or lit (`lit`) by the vehicle's state.
  enum class Lamp { None, Head, Tail, Brake, IndicatorLeft, IndicatorRight, Reverse };
  Lamp lamp = Lamp::None;
  bool lit = false;
};

// A point light that belongs to a mesh (a street lamp's head), in the mesh's own space.
struct MeshLight {
  // How strongly a lamp lights what it reaches, over its colour.
  static constexpr float kStrength = 1.4f;
  Vec3 position;
  Vec3 color;
  float range = 0;  // metres
};

// Lettering on a face of the mesh (a shop's name board), in the mesh's own space: the renderer
// sets `text` in the UI's font across the face, as large as fits, in its glowing `ink`.
struct MeshSign {
  Vec3 center;                  // on the face, a little proud of it
  Vec3 outward;                 // the face's normal (unit); the text reads from this side
  Vec3 up;                      // unit, along the face
  float width = 0, height = 0;  // metres
  Vec3 ink;
  std::string text;
  bool twoSided = false;  // reads from behind too (a sign that turns to the camera)
};

// A mesh built on the CPU, ready for upload.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<MeshPart> parts;
  std::vector<MeshLight> lights;
  std::vector<MeshSign> signs;
  bool translucent = false;  // drawn after the opaque meshes, blended
  bool water = false;        // its surface ripples with the material's texture offset
  Vec3 boundsMin;
  Vec3 boundsMax;
};

}  // namespace nh
