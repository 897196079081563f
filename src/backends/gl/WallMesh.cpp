/*
 * Turns a collider's vertex and index lists into a drawable mesh, split into parts and visible
 * from both sides. buildFor() fetches the object's collider and hands it to build(), falling back
 * to placeholder() when there is none. key() reads the same vertices and triangles that build()
 * draws, so a changed wall gets a changed key.
 */
#include "backends/gl/WallMesh.h"

#include <cstddef>
#include <cstdint>

#include "backends/gl/MeshBuilder.h"
#include "backends/gl/MeshKey.h"
#include "platform/components/MeshCollider.h"
#include "platform/core/SceneObject.h"

namespace nh {

namespace {

constexpr Vec3 kStone{0.16f, 0.155f,
                      0.14f};  // linear: pale dry stone that the moon and headlights pick out
constexpr std::size_t kTrianglesPerPart = 160;  // about 500 m of wall a part

}  // namespace

MeshData WallMesh::build(const MeshCollider& wall) {
  MeshBuilder b;
  const auto n = wall.vertices.size();
  std::size_t inPart = 0;
  for (std::size_t i = 0; i + 2 < wall.triangles.size(); i += 3) {
    const int ia = wall.triangles[i], ib = wall.triangles[i + 1], ic = wall.triangles[i + 2];
    if (ia < 0 || ib < 0 || ic < 0 || static_cast<std::size_t>(ia) >= n ||
        static_cast<std::size_t>(ib) >= n || static_cast<std::size_t>(ic) >= n) {
      continue;
    }
    // The split waits for the next valid triangle, so a wall of exactly 160 stays in one part and
    // no empty part is left at the end.
    if (inPart == kTrianglesPerPart) {
      b.beginPart();
      inPart = 0;
    }
    const Vec3 a = wall.vertices[static_cast<std::size_t>(ia)];
    const Vec3 c = wall.vertices[static_cast<std::size_t>(ic)];
    const Vec3 bb = wall.vertices[static_cast<std::size_t>(ib)];
    // Stones of a few shades, the same on every run.
    const float shade = 0.8f + 0.4f * MeshBuilder::hash01(static_cast<std::uint32_t>(i / 6), 11u);
    // Two triangles in a row share a shade: i = 0 and 3 both give 0, i = 6 and 9 give 1.
    b.triangle(a, bb, c, kStone * shade);
    // The same corners in reverse order face the other way.
    b.triangle(a, c, bb, kStone * shade);
    ++inPart;
  }
  if (b.data().indices.empty()) return placeholder();
  return b.finish();
}

MeshData WallMesh::placeholder() {
  MeshBuilder b;
  b.quad({-1, 0, 0}, {-1, 2, 0}, {1, 2, 0}, {1, 0, 0}, kStone);
  b.quad({1, 0, 0}, {1, 2, 0}, {-1, 2, 0}, {-1, 0, 0}, kStone);
  return b.finish();
}

std::string WallMesh::key(const std::string& name, const SceneObject& owner) {
  if (name != kName) return name;
  const auto* m = owner.get<MeshCollider>();
  if (!m) return name;
  // The bits of every corner and every index.
  MeshKey k;
  for (const Vec3& v : m->vertices) {
    for (float c : {v.x, v.y, v.z}) k.add(c);
  }
  for (int i : m->triangles) k.add(static_cast<std::uint32_t>(i));
  return k.text(name);
}

MeshData WallMesh::buildFor(const SceneObject& owner) {
  const auto* m = owner.get<MeshCollider>();
  return m ? build(*m) : placeholder();
}

}  // namespace nh
