#pragma once

#include <epoxy/gl.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "backends/gl/MeshData.h"
#include "backends/gl/WorldDraw.h"

namespace nh {

class SceneObject;

// The meshes on the GPU: the library's by name, built on first use and shared; a terrain's or
// the city's own for its object; and the sprite plate, the standing sign and the blob shadow.
class GpuMeshStore {
 public:
  GpuMeshStore() = default;
  ~GpuMeshStore();
  GpuMeshStore(const GpuMeshStore&) = delete;
  GpuMeshStore& operator=(const GpuMeshStore&) = delete;

  // Builds the fixed meshes; every mesh's instance attributes (4..8) read `instanceBuffer`.
  void init(GLuint instanceBuffer);
  // The mesh `name` drawn on `owner` (a terrain is its owner's own; others are shared); null when
  // the library has no such mesh.
  // `plain`: a vehicle's light mesh of the library's instead of its model (Low quality's drive).
  GpuMesh* find(const std::string& name, const SceneObject* owner = nullptr, bool plain = false);
  // Vehicles are drawn from their models under `dir`/models (ModelLoader::pathFor) once it is
  // set; before, from the library's own meshes.
  void setAssetsDir(std::string dir) { assetsDir_ = std::move(dir); }
  // What went wrong loading a model since the last call ("" if nothing), naming its file.
  std::string takeLoadError() { return std::exchange(loadError_, {}); }
  GpuMesh* sprite() const { return sprite_.get(); }
  GpuMesh* sign() const { return sign_.get(); }
  GpuMesh* blob() const { return blob_.get(); }

 private:
  std::unique_ptr<GpuMesh> upload(MeshData data);
  static void release(GpuMesh& m);

  std::optional<MeshData> loadModel(const std::string& name);

  GLuint instanceBuffer_ = 0;
  std::string assetsDir_, loadError_;
  std::map<std::string, std::unique_ptr<GpuMesh>, std::less<>> meshes_;
  std::map<std::string, std::unique_ptr<GpuMesh>, std::less<>> plain_;  // of modelled names
  std::unique_ptr<GpuMesh> sprite_, sign_, blob_;
};

}  // namespace nh
