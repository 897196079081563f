#pragma once

#include <string>
#include <vector>

#include "backends/gl/MeshData.h"
#include "platform/core/Math.h"

namespace nh {

class SceneObject;

// The city's pavements and buildings, drawn from the very boxes the physics collides with. A
// MeshRenderer names it "city_blocks" on the object whose children are the blocks: a child's
// BoxCollider is its pavement (drawn up to the collider's top), and each BoxCollider among that
// child's own children is a building standing on it. Blocks and buildings stand square to the
// grid (their rotation is not read), so what collides is what shows.
class CityBlocksMesh {
 public:
  static constexpr const char* kName = "city_blocks";

  // One drawn box, in the owner's space: its footprint's middle at its base, sizes in metres.
  struct Box {
    Vec3 base;
    Vec3 size;
  };
  struct Block {
    Box pavement;
    std::vector<Box> buildings;
  };

  // The blocks under `owner`, read from their colliders; a block without a BoxCollider has no
  // pavement (its size is zero) but its buildings still count.
  static std::vector<Block> blocks(const SceneObject& owner);
  // The mesh: one part per block (pavement and its buildings), the buildings' look picked by
  // their height (shops, flats, offices) and a hash of where they stand.
  static MeshData build(const std::vector<Block>& blocks);
  // What "city_blocks" gives without blocks to draw: a 2 m square of pavement.
  static MeshData placeholder();
  // The cache key of the mesh drawn for `name` on `owner`: `name` itself, except for
  // "city_blocks", whose key names its boxes (equal boxes, equal key).
  static std::string key(const std::string& name, const SceneObject& owner);
};

}  // namespace nh
