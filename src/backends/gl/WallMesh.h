#pragma once

#include <string>

#include "backends/gl/MeshData.h"

namespace nh {

class MeshCollider;
class SceneObject;

// The drawn face of a wall that is its own collider: a MeshRenderer names it "wall" on the object
// that carries the MeshCollider, and every collider triangle is drawn on both sides in the grey of
// dry stone at night, so what stops a truck is what the driver sees.
class WallMesh {
 public:
  static constexpr const char* kName = "wall";

  // The mesh of `wall`, in its object's space; triangles whose indexes fall outside the vertices
  // are left out. Parts of some hundreds of metres each, so a long wall is culled piece by piece.
  static MeshData build(const MeshCollider& wall);
  // What "wall" gives without a collider to draw: a 2 m square upright panel.
  static MeshData placeholder();
  // The cache key of "wall" on `owner`: it names the corners and triangles of the object's
  // MeshCollider (equal walls, equal key); `name` itself for any other name or without one.
  static std::string key(const std::string& name, const SceneObject& owner);
  // The wall of `owner`'s MeshCollider, or the placeholder.
  static MeshData buildFor(const SceneObject& owner);
};

}  // namespace nh
