#pragma once

#include <map>

#include "platform/core/Registry.h"

namespace nh {

// The renderer's own copy of its material: texture offsets by property name ("_MainTex").
struct Material {
  std::map<std::string, Vec2, std::less<>> textureOffsets;
  void setTextureOffset(const std::string& property, Vec2 offset) {
    textureOffsets[property] = offset;
  }
  Vec2 textureOffset(std::string_view property) const {
    auto it = textureOffsets.find(property);
    return it == textureOffsets.end() ? Vec2{} : it->second;
  }
};

class MeshRenderer : public Component {
 public:
  std::string mesh;  // asset name; drawn once the renderer exists
  Material& material() { return material_; }
  const Material& material() const { return material_; }

  static void describe(ClassBuilder<MeshRenderer>& c) { c.field("mesh", &MeshRenderer::mesh); }

 private:
  Material material_;
};

}  // namespace nh
