#include "backends/gl/TerrainMesh.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "backends/gl/MeshBuilder.h"
#include "backends/gl/MeshKey.h"
#include "platform/components/TerrainCollider.h"
#include "platform/core/SceneObject.h"

namespace nh {

namespace {

// Linear colours of the ground at night.
constexpr Vec3 kGrass{0.065f, 0.11f, 0.05f};    // bright enough that the moon picks out the hills
constexpr Vec3 kEarth{0.1f, 0.085f, 0.06f};     // bare ground on steep banks
constexpr Vec3 kDirt{0.26f, 0.2f, 0.13f};       // the worn track, lighter than the grass
constexpr Vec3 kMud{0.06f, 0.05f, 0.04f};       // the river bed
constexpr Vec3 kNeedles{0.03f, 0.05f, 0.025f};  // the floor of the woods
constexpr Vec3 kStony{0.07f, 0.068f, 0.06f};    // thin grass among rocks
constexpr Vec3 kPine{0.018f, 0.05f, 0.03f};
constexpr Vec3 kRock{0.11f, 0.105f, 0.1f};

// A conifer standing on `base`, `h` metres high and `r` wide at its lowest boughs: five-sided
// cones, two stacked near by (10 triangles), one for a far clump (5). Few faces, as the woods
// hold thousands.
void conifer(MeshBuilder& b, Vec3 base, float h, float r, Vec3 color, bool clump) {
  constexpr int kSides = 5;
  auto ring = [&](float y, float radius, int k) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(k) / kSides;
    return Vec3{base.x + radius * std::sin(a), base.y + y, base.z + radius * std::cos(a)};
  };
  const std::pair<float, float> tiers[2] = {{0.12f, 1.0f}, {0.45f, 0.68f}};
  for (int t = 0; t < (clump ? 1 : 2); ++t) {
    const float y0 = tiers[t].first * h, radius = tiers[t].second * r;
    const Vec3 apex{base.x, base.y + (t == 0 && !clump ? 0.72f : 1.0f) * h, base.z};
    const Vec3 shade = color * (t == 0 ? 0.85f : 1.0f);
    for (int k = 0; k < kSides; ++k) {
      b.triangle(ring(y0, radius, k + 1), ring(y0, radius, k), apex, shade);
    }
  }
}

// A boulder of `r` metres on `base`: a squat, lopsided pyramid of six faces.
void boulder(MeshBuilder& b, Vec3 base, float r, float turn) {
  const Vec3 top{base.x + 0.2f * r, base.y + 0.9f * r, base.z - 0.1f * r};
  std::array<Vec3, 4> foot;
  for (int k = 0; k < 4; ++k) {
    const float a = turn + std::numbers::pi_v<float> * 0.5f * static_cast<float>(k);
    const float reach = r * (k % 2 ? 0.8f : 1.2f);
    foot[static_cast<std::size_t>(k)] = {base.x + reach * std::sin(a), base.y - 0.2f * r,
                                         base.z + reach * std::cos(a)};
  }
  for (std::size_t k = 0; k < 4; ++k) {
    b.triangle(foot[(k + 1) % 4], foot[k], top, kRock * (0.8f + 0.1f * static_cast<float>(k)));
  }
}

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
    if (kind == TerrainCollider::kWoods) return kNeedles;
    if (kind == TerrainCollider::kRocks) return kStony;
    // Grass thins to bare earth as the ground steepens (rise over run per cell).
    const float dx = height(p.x + t.cellSize, p.z) - height(p.x - t.cellSize, p.z);
    const float dz = height(p.x, p.z + t.cellSize) - height(p.x, p.z - t.cellSize);
    const float steep = std::hypot(dx, dz) / (2 * t.cellSize);
    return lerp(kGrass, kEarth, std::clamp((steep - 0.2f) / 0.4f, 0.0f, 1.0f));
  };
  MeshBuilder b;
  b.heightGrid(x0, z0, -x0, -z0, nx, nz, height, color);
  if (t.surface.size() == t.heights.size()) growCover(b, t, x0, z0);
  return b.finish();
}

void TerrainMesh::growCover(MeshBuilder& b, const TerrainCollider& t, float x0, float z0) {
  // The ground between samples as the physics' cells have it, near enough (bilinear).
  auto ground = [&](float x, float z) {
    const float fx = std::clamp((x - x0) / t.cellSize, 0.0f, static_cast<float>(t.columns - 1));
    const float fz = std::clamp((z - z0) / t.cellSize, 0.0f, static_cast<float>(t.rows - 1));
    const int i = std::min(static_cast<int>(fx), t.columns - 2);
    const int j = std::min(static_cast<int>(fz), t.rows - 2);
    const float u = fx - static_cast<float>(i), v = fz - static_cast<float>(j);
    auto h = [&](int a, int c) {
      return t.heights[static_cast<std::size_t>(c) * static_cast<std::size_t>(t.columns) +
                       static_cast<std::size_t>(a)];
    };
    return (h(i, j) * (1 - u) + h(i + 1, j) * u) * (1 - v) +
           (h(i, j + 1) * (1 - u) + h(i + 1, j + 1) * u) * v;
  };
  // Coarse far tiles carry big clumps of trees; near ones single trees.
  const float size = std::clamp(t.cellSize * 0.42f, 1.7f, 6.5f);  // metres of bough radius
  const bool clump = t.cellSize >= 8;
  // The last column and row belong to the next tile, so no tree stands twice.
  for (int j = 0; j + 1 < t.rows; ++j) {
    for (int i = 0; i + 1 < t.columns; ++i) {
      const std::size_t k = static_cast<std::size_t>(j) * static_cast<std::size_t>(t.columns) +
                            static_cast<std::size_t>(i);
      const int kind = t.surfaceAt(k);
      if (kind != TerrainCollider::kWoods && kind != TerrainCollider::kRocks) continue;
      // The same samples always grow the same trees. A coarse cell is split in squares of
      // about 16 m, a clump or a rock in each.
      const auto seed = std::bit_cast<std::uint32_t>(t.heights[k]);
      const int per = clump ? std::clamp(static_cast<int>(t.cellSize / 16 + 0.5f), 1, 3) : 1;
      for (int q = 0; q < per * per; ++q) {
        const auto n = static_cast<std::uint32_t>(k) * 9u + static_cast<std::uint32_t>(q);
        const float r0 = MeshBuilder::hash01(n, seed);
        const float r1 = MeshBuilder::hash01(seed, n + 7u);
        const float r2 = MeshBuilder::hash01(n * 31u + 3u, seed ^ 0x5bd1e995u);
        const float fi =
            (static_cast<float>(q % per) + 0.15f + 0.7f * r0) / static_cast<float>(per);
        const float fj =
            (static_cast<float>(q / per) + 0.15f + 0.7f * r1) / static_cast<float>(per);
        const float x = x0 + t.cellSize * (static_cast<float>(i) + fi);
        const float z = z0 + t.cellSize * (static_cast<float>(j) + fj);
        if (kind == TerrainCollider::kWoods) {
          // Near by, every other sample or so: the woods read as woods and cost half.
          if (!clump && r2 > 0.55f) continue;
          const float r = size * (0.75f + 0.5f * r2);
          conifer(b, {x, ground(x, z) - 0.3f, z}, r * 3.4f, r, kPine * (0.8f + 0.4f * r1), clump);
        } else {
          boulder(b, {x, ground(x, z), z}, size * (0.3f + 0.4f * r2), r0 * 6.28f);
        }
      }
    }
  }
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
  // The sizes and the bits of every height and surface kind.
  MeshKey k;
  k.add(static_cast<std::uint32_t>(t->columns));
  k.add(static_cast<std::uint32_t>(t->rows));
  k.add(t->cellSize);
  for (float v : t->heights) k.add(v);
  for (char v : t->surface) k.add(static_cast<std::uint32_t>(v));
  return k.text(name);
}

MeshData TerrainMesh::buildFor(const SceneObject& owner) {
  const auto* t = owner.get<TerrainCollider>();
  return t ? build(*t) : placeholder();
}

}  // namespace nh
