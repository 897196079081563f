#pragma once

#include <optional>
#include <string_view>

#include "backends/gl/MeshData.h"

namespace nh {

// Every mesh a scene can name, built in code. Names are those of MeshCatalog; "truck_N" picks
// one of five paint schemes.
class MeshLibrary {
 public:
  // Nothing for a name the catalog does not hold.
  static std::optional<MeshData> build(std::string_view name);

  // The mesh drawn for a visible SpriteRenderer: a flat unit square, and a standing sign.
  static MeshData spriteQuad();
  static MeshData spriteSign();
  // A unit quad on the ground, drawn blended under vehicles.
  static MeshData blobShadow();

  // Height of the off-road terrain at (x, z), metres; the same surface the mesh shows.
  static float offroadHeight(float x, float z);
};

}  // namespace nh
