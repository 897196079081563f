#pragma once

#include <map>

#include "platform/components/MeshCatalog.h"
#include "platform/core/Registry.h"

namespace nh {

// A mesh's name as a scene file gives it: only names of the catalog are accepted.
struct MeshName {
  std::string name;
  bool operator==(const MeshName&) const = default;
};

template <>
struct FieldTraits<MeshName> {
  static constexpr const char* kType = "mesh";
  static std::string read(MeshName& out, const nlohmann::json& j, RefResolver& r);
  static std::string print(const MeshName& v) { return v.name; }
};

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
  MeshName mesh;  // one of MeshCatalog's names
  Material& material() { return material_; }
  const Material& material() const { return material_; }

  static void describe(ClassBuilder<MeshRenderer>& c) { c.field("mesh", &MeshRenderer::mesh); }

 private:
  Material material_;
};

}  // namespace nh
