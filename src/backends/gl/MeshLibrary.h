#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backends/gl/MeshData.h"

namespace nh {

class SceneObject;

// Every mesh a scene can name, built in code. Names are those of MeshCatalog; "truck_N" picks
// one of five paint schemes.
class MeshLibrary {
 public:
  // Nothing for a name the catalog does not hold.
  static std::optional<MeshData> build(std::string_view name);
  // Meshes built from the object that draws them ("terrain" from its heightfield, "city_blocks"
  // from its blocks' colliders, "wall" from its MeshCollider): the renderer's cache key for `name`
  // on `owner` (`name` itself for every other mesh), and the mesh.
  static std::string keyFor(const std::string& name, const SceneObject& owner);
  static std::optional<MeshData> buildFor(const std::string& name, const SceneObject& owner);

  // The mesh drawn for a visible SpriteRenderer: a flat unit square, and a standing sign.
  static MeshData spriteQuad();
  static MeshData spriteSign();
  // A unit quad on the ground, drawn blended under vehicles.
  static MeshData blobShadow();

  // Height of the off-road terrain at (x, z), metres; the same surface the mesh shows.
  static float offroadHeight(float x, float z);
};

}  // namespace nh
