#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace nh {

// A decoded picture: 8-bit RGBA rows from the top, as the model's file held it.
struct ModelTexture {
  std::string name;
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width x height x 4 bytes
};

// Colours are linear 0..1, as glTF stores them. The base colour is multiplied by the texture's.
struct ModelMaterial {
  std::string name;  // lamps are found by it ("lamp_head", "lamp_brake", ...)
  Vec3 baseColor{1, 1, 1};
  float alpha = 1;
  int baseColorTexture = -1;  // index in Model::textures, or none
  Vec3 emissive;              // a lamp's colour when lit
  float metallic = 1, roughness = 1;
  bool blended = false;  // glTF's alpha mode "BLEND"
  bool doubleSided = false;
};

// Triangles of one material, in the space of the node that draws them.
struct ModelPrimitive {
  std::vector<Vec3> positions;         // metres
  std::vector<Vec3> normals;           // unit, one per position
  std::vector<Vec2> uvs;               // one per position, or none
  std::vector<std::uint32_t> indices;  // three per triangle; cross(b - a, c - a) faces out
  int material = -1;                   // index in Model::materials, or none
  Vec3 boundsMin, boundsMax;
};

struct ModelMesh {
  std::string name;
  std::vector<ModelPrimitive> primitives;
};

// A named part at rest: its transform is translation * rotation * scale in its parent's space.
// Wheels turn about their own X axis and steer about their own Y; lamps are lit by name.
struct ModelNode {
  std::string name;
  int parent = -1;  // index in Model::nodes, or a root
  std::vector<int> children;
  Vec3 translation;
  Quat rotation;
  Vec3 scale{1, 1, 1};
  int mesh = -1;  // index in Model::meshes, or a node that only groups
};

// A model as a glTF file describes it, read into the game's axes (left-handed, +X right): its
// meshes, materials, decoded textures and named nodes.
class Model {
 public:
  std::string file;  // where it was read from, for messages
  std::vector<ModelNode> nodes;
  std::vector<int> roots;
  std::vector<ModelMesh> meshes;
  std::vector<ModelMaterial> materials;
  std::vector<ModelTexture> textures;

  // The node of that name, or -1 / nullptr.
  int findNode(std::string_view name) const;
  const ModelNode* node(std::string_view name) const;
  int findMaterial(std::string_view name) const;
  // A point in `node`'s own space, at rest, in the space of the model (above every root).
  Vec3 toModel(int node, Vec3 point) const;
  // Where the node's origin is at rest, in the model's space.
  Vec3 originOf(int node) const { return toModel(node, {}); }
  // The box round the node's own mesh at rest, in the model's space; false when it has none.
  bool meshBounds(int node, Vec3& min, Vec3& max) const;
};

}  // namespace nh
