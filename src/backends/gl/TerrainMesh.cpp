#include "backends/gl/TerrainMesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "backends/gl/MeshBuilder.h"
#include "platform/components/TerrainCollider.h"
#include "platform/core/SceneObject.h"

namespace nh {

namespace {

// Linear colours of the ground at night.
constexpr Vec3 kGrass{0.045f, 0.08f, 0.035f};
constexpr Vec3 kEarth{0.09f, 0.075f, 0.05f};  // bare ground on steep banks
constexpr Vec3 kDirt{0.26f, 0.2f, 0.13f};     // the worn track, lighter than the grass
constexpr Vec3 kMud{0.06f, 0.05f, 0.04f};     // the river bed

bool usable(const TerrainCollider& t) {
  return t.columns >= 2 && t.rows >= 2 && std::isfinite(t.cellSize) && t.cellSize > 0 &&
         t.heights.size() ==
             static_cast<std::size_t>(t.columns) * static_cast<std::size_t>(t.rows) &&
         std::all_of(t.heights.begin(), t.heights.end(), [](float h) { return std::isfinite(h); });
}

}  // namespace

MeshData TerrainMesh::build(const TerrainCollider& t) {
  if (!usable(t)) return placeholder();
  const int nx = t.columns - 1, nz = t.rows - 1;
  const float x0 = -t.cellSize * static_cast<float>(nx) / 2;
  const float z0 = -t.cellSize * static_cast<float>(nz) / 2;
  auto index = [&](float v, float origin, int last) {
    return std::clamp(static_cast<int>(std::lround((v - origin) / t.cellSize)), 0, last);
  };
  auto sample = [&](float x, float z) {
    return static_cast<std::size_t>(index(z, z0, nz)) * static_cast<std::size_t>(t.columns) +
           static_cast<std::size_t>(index(x, x0, nx));
  };
  // Heights at the edges repeat the edge sample, so the border normals lean only inwards.
  auto height = [&](float x, float z) { return t.heights[sample(x, z)]; };
  auto color = [&](Vec3 p) {
    const int kind = t.surface.size() == t.heights.size() ? t.surfaceAt(sample(p.x, p.z))
                                                          : TerrainCollider::kGrass;
    if (kind == TerrainCollider::kTrack) return kDirt;
    if (kind == TerrainCollider::kRiverBed) return kMud;
    // Grass thins to bare earth as the ground steepens (rise over run per cell).
    const float dx = height(p.x + t.cellSize, p.z) - height(p.x - t.cellSize, p.z);
    const float dz = height(p.x, p.z + t.cellSize) - height(p.x, p.z - t.cellSize);
    const float steep = std::hypot(dx, dz) / (2 * t.cellSize);
    return lerp(kGrass, kEarth, std::clamp((steep - 0.2f) / 0.4f, 0.0f, 1.0f));
  };
  MeshBuilder b;
  b.heightGrid(x0, z0, -x0, -z0, nx, nz, height, color);
  return b.finish();
}

MeshData TerrainMesh::placeholder() {
  MeshBuilder b;
  b.heightGrid(
      -1, -1, 1, 1, 1, 1, [](float, float) { return 0.0f; }, [](Vec3) { return kGrass; });
  return b.finish();
}

std::string TerrainMesh::key(const std::string& name, const SceneObject& owner) {
  if (name != kName) return name;
  const auto* t = owner.get<TerrainCollider>();
  if (!t) return name;
  // FNV-1a over the sizes and the bits of every height and surface kind.
  std::uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&h](std::uint32_t v) {
    h ^= v;
    h *= 0x100000001b3ull;
  };
  mix(static_cast<std::uint32_t>(t->columns));
  mix(static_cast<std::uint32_t>(t->rows));
  mix(std::bit_cast<std::uint32_t>(t->cellSize));
  for (float v : t->heights) mix(std::bit_cast<std::uint32_t>(v));
  for (char v : t->surface) mix(static_cast<std::uint32_t>(v));
  char text[32];
  std::snprintf(text, sizeof text, "#%016llx", static_cast<unsigned long long>(h));
  return name + text;
}

MeshData TerrainMesh::buildFor(const SceneObject& owner) {
  const auto* t = owner.get<TerrainCollider>();
  return t ? build(*t) : placeholder();
}

}  // namespace nh
