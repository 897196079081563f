#include "backends/gl/GpuMeshStore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "backends/gl/MeshLibrary.h"

namespace nh {

namespace {

// A vertex as the GPU holds it: 32 bytes, two thirds of MeshVertex. The normal in 10 bits a
// component (a unit vector needs no more), the colour and the glow in half floats (the glow of a
// baked lamp pool goes above 1).
struct PackedVertex {
  float position[3];
  std::uint32_t normal;    // GL_INT_2_10_10_10_REV, normalised
  std::uint16_t color[4];  // half floats, the fourth unused
  std::uint16_t emissive[4];
};
static_assert(sizeof(PackedVertex) == 32);

// Round to nearest; our colours are never NaN nor beyond a half's range.
std::uint16_t toHalf(float f) {
  const auto bits = std::bit_cast<std::uint32_t>(f);
  const std::uint32_t sign = (bits >> 16) & 0x8000u;
  const float a = std::fabs(f);
  if (a < 6.103515625e-05f) {
    // Subnormal halves: steps of 2^-24.
    return static_cast<std::uint16_t>(sign |
                                      static_cast<std::uint32_t>(std::lround(a * 16777216.0f)));
  }
  if (a >= 65504.0f) return static_cast<std::uint16_t>(sign | 0x7bffu);
  const std::uint32_t m = bits & 0x7fffffffu;
  // Rebias the exponent (127 to 15) and round the 23-bit mantissa to 10 bits, ties to even.
  std::uint32_t h = ((m >> 13) - (112u << 10));
  const std::uint32_t rest = m & 0x1fffu;
  if (rest > 0x1000u || (rest == 0x1000u && (h & 1u))) ++h;
  return static_cast<std::uint16_t>(sign | h);
}

std::uint32_t toSnorm10(Vec3 n) {
  auto c = [](float v) {
    const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f);
    return static_cast<std::uint32_t>(q) & 0x3ffu;
  };
  return c(n.x) | (c(n.y) << 10) | (c(n.z) << 20);
}

}  // namespace

GpuMeshStore::~GpuMeshStore() {
  for (auto& [name, m] : meshes_) {
    if (m) release(*m);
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
  if (bytes > 0) {
    auto* out = static_cast<PackedVertex*>(glMapBufferRange(
        GL_ARRAY_BUFFER, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
    if (out) {
      for (const MeshVertex& v : data.vertices) {
        PackedVertex p{{v.position.x, v.position.y, v.position.z},
                       toSnorm10(v.normal),
                       {toHalf(v.color.x), toHalf(v.color.y), toHalf(v.color.z), 0},
                       {toHalf(v.emissive.x), toHalf(v.emissive.y), toHalf(v.emissive.z), 0}};
        std::memcpy(out++, &p, sizeof p);
      }
      glUnmapBuffer(GL_ARRAY_BUFFER);
    }
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(PackedVertex));
  for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        bufferOffset(offsetof(PackedVertex, position)));
  glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                        bufferOffset(offsetof(PackedVertex, normal)));
  glVertexAttribPointer(2, 3, GL_HALF_FLOAT, GL_FALSE, stride,
                        bufferOffset(offsetof(PackedVertex, color)));
  glVertexAttribPointer(3, 3, GL_HALF_FLOAT, GL_FALSE, stride,
                        bufferOffset(offsetof(PackedVertex, emissive)));
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (GLuint a = 4; a <= 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  // The data stays on the CPU only for its parts, bounds and lights.
  data.vertices.clear();
  data.vertices.shrink_to_fit();
  data.indices.clear();
  data.indices.shrink_to_fit();
  for (const auto& p : data.parts) {
    m->partRadius = std::max(m->partRadius, length(p.boundsMax - p.boundsMin) / 2);
  }
  m->data = std::move(data);
  return m;
}

GpuMesh* GpuMeshStore::find(const std::string& name, const SceneObject* owner) {
  // A heightfield's or the city blocks' mesh is built from its object's data: one entry each.
  const std::string key = owner ? MeshLibrary::keyFor(name, *owner) : name;
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second.get();
  auto built = key != name ? MeshLibrary::buildFor(name, *owner) : MeshLibrary::build(name);
  if (!built) {
    meshes_[key] = nullptr;
    return nullptr;
  }
  auto m = upload(std::move(*built));
  m->owned = key != name;
  return (meshes_[key] = std::move(m)).get();
}

}  // namespace nh
