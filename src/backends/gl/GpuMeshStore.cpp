/*
 * Turns mesh descriptions into GPU buffers on first request and keeps them for later frames. A
 * request enters through find, which works out a cache key, picks a source for the data (a
 * vehicle's model file, the owner's object or the built-in library), passes the result to upload
 * and stores what comes back, including a null when nothing could be built. init has to run first,
 * because upload binds the instance buffer it stores. Uploading and destruction both make GL
 * calls, so a context must be current for them.
 */
#include "backends/gl/GpuMeshStore.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "backends/gl/MeshLibrary.h"
#include "backends/gl/ModelMeshes.h"
#include "backends/gl/PackedVertex.h"
#include "backends/gl/VehicleMeshes.h"
#include "platform/assets/ModelLoader.h"

namespace nh {

// Expects a name for which VehicleMeshes::modelFor has an answer, since the result is dereferenced
// unchecked; find calls it only after testing that. A failure leaves its message in loadError_
// until takeLoadError collects it.
std::optional<MeshData> GpuMeshStore::loadModel(const std::string& name) {
  const auto modelled = VehicleMeshes::modelFor(name);
  Model model;
  if (auto e = ModelLoader::load(ModelLoader::pathFor(assetsDir_, modelled->model), model);
      !e.empty()) {
    loadError_ = e;
    return std::nullopt;
  }
  // Without a paint scheme the null pointer makes the build keep the model's own base colours.
  MeshData mesh = ModelMeshes::build(model, modelled->paint ? &*modelled->paint : nullptr);
  if (mesh.parts.empty()) {
    loadError_ = model.file + ": the model has no triangles";
    return std::nullopt;
  }
  return mesh;
}

GpuMeshStore::~GpuMeshStore() {
  for (auto* store : {&meshes_, &plain_}) {
    for (auto& [name, m] : *store) {
      // Entries are null for names that could not be built, and the three fixed meshes are null if
      // init never ran.
      if (m) release(*m);
    }
  }
  for (auto* m : {sprite_.get(), sign_.get(), blob_.get()}) {
    if (m) release(*m);
  }
}

void GpuMeshStore::release(GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
}

void GpuMeshStore::init(GLuint instanceBuffer) {
  // Must precede the uploads below, which bind this buffer while setting up their vertex arrays.
  instanceBuffer_ = instanceBuffer;
  sprite_ = upload(MeshLibrary::spriteQuad());
  sign_ = upload(MeshLibrary::spriteSign());
  blob_ = upload(MeshLibrary::blobShadow());
}

std::unique_ptr<GpuMesh> GpuMeshStore::upload(MeshData data) {
  auto m = std::make_unique<GpuMesh>();
  glGenVertexArrays(1, &m->vao);
  glGenBuffers(1, &m->vbo);
  glGenBuffers(1, &m->ibo);
  glBindVertexArray(m->vao);
  glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
  // Packed straight into the buffer's own storage: no second copy on our side.
  const auto bytes = static_cast<GLsizeiptr>(data.vertices.size() * sizeof(PackedVertex));
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STATIC_DRAW);
  // Mapping a range of zero length is a GL error, so an empty mesh skips it.
  if (bytes > 0) {
    auto* out = static_cast<PackedVertex*>(glMapBufferRange(
        GL_ARRAY_BUFFER, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
    if (out) {
      for (const MeshVertex& v : data.vertices) {
        const PackedVertex p = PackedVertex::pack(v);
        std::memcpy(out++, &p, sizeof p);
      }
      glUnmapBuffer(GL_ARRAY_BUFFER);
    }
  }
  // The element buffer binding is recorded in the bound vertex array, so this has to happen while
  // m->vao is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(PackedVertex));
  for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        bufferOffset(offsetof(PackedVertex, position)));
  // The packed format demands a size of 4 even though a normal has three components; GL_TRUE
  // scales the integers back to -1..1.
  glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                        bufferOffset(offsetof(PackedVertex, normal)));
  glVertexAttribPointer(2, 3, GL_HALF_FLOAT, GL_FALSE, stride,
                        bufferOffset(offsetof(PackedVertex, color)));
  glVertexAttribPointer(3, 3, GL_HALF_FLOAT, GL_FALSE, stride,
                        bufferOffset(offsetof(PackedVertex, emissive)));
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // A divisor of 1 advances these attributes once per instance instead of once per vertex.
  for (GLuint a = 4; a <= 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  // Unbinding keeps later element buffer or attribute calls from changing this mesh's vertex
  // array.
  glBindVertexArray(0);
  // The data stays on the CPU only for its parts, bounds and lights.
  data.vertices.clear();
  data.vertices.shrink_to_fit();
  data.indices.clear();
  data.indices.shrink_to_fit();
  for (const auto& p : data.parts) {
    // Half the diagonal of the largest part's box: bounds of 2 x 3 x 6 m have a diagonal of 7,
    // giving 3.5. It is taken before data is moved away below.
    m->partRadius = std::max(m->partRadius, length(p.boundsMax - p.boundsMin) / 2);
  }
  m->data = std::move(data);
  return m;
}

GpuMesh* GpuMeshStore::find(const std::string& name, const SceneObject* owner, bool plain) {
  // A heightfield's or the city blocks' mesh is built from its object's data: one entry each.
  const std::string key = owner ? MeshLibrary::keyFor(name, *owner) : name;
  // A key that differs from the name marks a mesh built from its owner's data, which never comes
  // from a model file.
  const bool modelled =
      !assetsDir_.empty() && key == name && VehicleMeshes::modelFor(name).has_value();
  // Plain versions live in their own map, so one name can hold both its model and its light mesh
  // without either replacing the other.
  if (modelled && plain) {
    auto p = plain_.find(name);
    if (p != plain_.end()) return p->second.get();
    auto built = MeshLibrary::build(name);
    return (plain_[name] = built ? upload(std::move(*built)) : nullptr).get();
  }
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second.get();
  auto built = modelled      ? loadModel(name)
               : key != name ? MeshLibrary::buildFor(name, *owner)
                             : MeshLibrary::build(name);
  if (!built) {
    // The null is remembered, so a missing mesh or unreadable model is tried once, not again at
    // each lookup.
    meshes_[key] = nullptr;
    return nullptr;
  }
  auto m = upload(std::move(*built));
  m->owned = key != name;
  return (meshes_[key] = std::move(m)).get();
}

}  // namespace nh
