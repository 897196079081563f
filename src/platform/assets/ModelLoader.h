#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/assets/Model.h"

namespace tinygltf {
class Model;
}

namespace nh {

// Reads glTF 2.0 models (.glb, or .gltf with its buffers) through tinygltf into a Model in the
// game's axes: glTF is right-handed with +X to the model's left, the game left-handed with +X to
// the right, so X is mirrored and every triangle's winding turned back.
class ModelLoader {
 public:
  // "" when `out` holds the model, else what is wrong, starting with the file's path; `out` is
  // then left empty.
  static std::string load(const std::string& path, Model& out);
  // The same for the bytes of a .glb already in memory; `name` stands for the file in messages.
  static std::string loadBinary(const std::string& name, const unsigned char* bytes,
                                std::size_t size, Model& out);
  // The file of a model by its mesh name: <assets>/models/<name>.glb.
  static std::string pathFor(const std::string& assetsDir, std::string_view name);

 private:
  static std::string notGltf(const std::string& path, std::string err);
  static std::string convert(const tinygltf::Model& gm, const std::string& path, Model& out);
};

}  // namespace nh
