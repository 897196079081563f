#pragma once

#include <string>

#include "backends/gl/MeshData.h"

namespace nh {

class SceneObject;
class TerrainCollider;

class MeshBuilder;

// The drawn surface of a heightfield: the very samples the physics drives on, coloured by each
// sample's kind of ground, at night, with trees on the woods samples (a clump on each of a coarse
// tile, about every other one a single tree on a fine one) and a boulder on every rock sample. A
// MeshRenderer names it "terrain" on the object that carries the TerrainCollider. It also finds the
// meshes that other colliders draw of themselves (WallMesh).
class TerrainMesh {
 public:
  static constexpr const char* kName = "terrain";

  // The mesh of `terrain`, in its object's space (centred on the object, as the collider is).
  static MeshData build(const TerrainCollider& terrain);
  // What "terrain" gives without a heightfield to build from: a flat 2 m square.
  static MeshData placeholder();
  // The cache key of the mesh drawn for `name` on `owner`: `name` itself, except for "terrain"
  // on an object with a TerrainCollider, whose key names its heights (equal heights, equal key).
  static std::string key(const std::string& name, const SceneObject& owner);
  // The mesh for a key that `key` made from `name` on `owner`.
  static MeshData buildFor(const SceneObject& owner);

 private:
  // The trees and boulders of the woods and rock samples, in the ground's part: one draw a tile.
  static void growCover(MeshBuilder& b, const TerrainCollider& t, float x0, float z0);
};

}  // namespace nh
