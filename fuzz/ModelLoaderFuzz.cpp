// libFuzzer target: no .glb file's bytes may crash the model loader. Every input goes through
// ModelLoader::loadBinary; a model that loads is walked as the renderer would walk it (every
// node's place in the model, every mesh's bounds, every index into its vertices).
#include <cstddef>
#include <cstdint>

#include "platform/assets/ModelLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nh::Model m;
  if (!nh::ModelLoader::loadBinary("fuzz.glb", data, size, m).empty()) return 0;
  float sink = 0;
  for (std::size_t i = 0; i < m.nodes.size(); ++i) {
    const int n = static_cast<int>(i);
    sink += m.originOf(n).x;
    nh::Vec3 lo, hi;
    if (m.meshBounds(n, lo, hi)) sink += hi.y - lo.y;
  }
  for (const nh::ModelMesh& mesh : m.meshes) {
    for (const nh::ModelPrimitive& p : mesh.primitives) {
      for (std::uint32_t index : p.indices) sink += p.positions.at(index).z + p.normals.at(index).y;
    }
  }
  for (const nh::ModelMaterial& mat : m.materials) {
    if (mat.baseColorTexture >= 0)
      sink += m.textures.at(static_cast<std::size_t>(mat.baseColorTexture)).rgba.size();
  }
  return sink == 12345.678f ? 1 : 0;
}
