#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "backends/gl/TerrainMesh.h"
#include "platform/EngineFixture.h"
#include "platform/components/TerrainCollider.h"
#include "platform/core/SceneObject.h"

namespace nh {
namespace {

// A 3 x 2 heightfield 4 m a cell: a track along the first row, a river bed in the corner.
std::unique_ptr<TerrainCollider> field() {
  auto t = std::make_unique<TerrainCollider>();
  t->columns = 3;
  t->rows = 2;
  t->cellSize = 4;
  t->heights = {1, 2, 3, 4, 5, 9};
  t->surface = "111002";
  return t;
}

float brightness(Vec3 c) {
  return c.x + c.y + c.z;
}

// The drawn surface is the collider's own samples, centred on the object as the physics has
// them, row by row along +Z; the track is drawn lighter than the grass and the river bed
// darker.
TEST(TerrainMeshTest, VerticesAreTheSamplesCentredOnTheObject) {
  const MeshData m = TerrainMesh::build(*field());
  ASSERT_EQ(m.vertices.size(), 6u);
  EXPECT_EQ(m.indices.size(), 2u * 2 * 3);  // two cells of two triangles
  const Vec3 expected[] = {{-4, 1, -2}, {0, 2, -2}, {4, 3, -2}, {-4, 4, 2}, {0, 5, 2}, {4, 9, 2}};
  for (std::size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(Vec3::distance(m.vertices[k].position, expected[k]), 0, 1e-5f);
    EXPECT_GT(m.vertices[k].normal.y, 0) << "faces up";
  }
  EXPECT_GT(brightness(m.vertices[0].color), brightness(m.vertices[3].color));
  EXPECT_LT(brightness(m.vertices[5].color), brightness(m.vertices[3].color));
}

// A heightfield that the physics would refuse draws the flat placeholder rather than reading
// past its samples; a surface list of the wrong length is ignored (all grass).
TEST(TerrainMeshTest, MalformedFieldsDrawThePlaceholder) {
  struct Case {
    const char* what;
    void (*spoil)(TerrainCollider&);
  };
  const Case cases[] = {
      {"too few heights", [](TerrainCollider& t) { t.heights.pop_back(); }},
      {"one column", [](TerrainCollider& t) { t.columns = 1; }},
      {"no cell size", [](TerrainCollider& t) { t.cellSize = 0; }},
      {"a height that is not a number",
       [](TerrainCollider& t) { t.heights[2] = std::numeric_limits<float>::quiet_NaN(); }},
  };
  const std::size_t flat = TerrainMesh::placeholder().vertices.size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = field();
    c.spoil(*t);
    EXPECT_EQ(TerrainMesh::build(*t).vertices.size(), flat);
  }
  auto unpainted = field();
  unpainted->surface = "11";
  const MeshData m = TerrainMesh::build(*unpainted);
  ASSERT_EQ(m.vertices.size(), 6u);
  EXPECT_LT(brightness(m.vertices[0].color),
            brightness(TerrainMesh::build(*field()).vertices[0].color));
}

// Woods and rock samples grow a tree or a boulder standing on the ground within their own cell;
// the samples of the last column and row, which the next tile draws, grow nothing, so a tree on
// a shared edge stands once. The same samples grow the same trees.
TEST(TerrainMeshTest, WoodsAndRocksGrowOnTheirOwnCells) {
  auto t = std::make_unique<TerrainCollider>();
  t->columns = 3;
  t->rows = 3;
  t->cellSize = 16;  // a far tile: one clump of trees a woods sample
  t->heights = {2, 2, 2, 2, 2, 2, 2, 2, 2};
  const std::size_t ground = TerrainMesh::build(*t).vertices.size();
  struct Case {
    const char* what;
    const char* surface;
    bool grows;
    float minTop, maxTop;  // metres over the ground of the highest vertex grown
  };
  const Case cases[] = {
      {"woods in the first cell", "300000000", true, 8, 40},
      {"rocks in the middle cell", "000040000", true, 0.3f, 5},
      {"woods on the last column belong to the next tile", "003003000", false, 0, 0},
      {"woods on the last row belong to the next tile", "000000333", false, 0, 0},
      {"grass, track and river bed grow nothing", "012012012", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t->surface = c.surface;
    const MeshData m = TerrainMesh::build(*t);
    EXPECT_EQ(m.vertices.size() > ground, c.grows);
    if (!c.grows) continue;
    const int k = static_cast<int>(std::string(c.surface).find_first_of("34"));
    const float x0 = -16 + 16.0f * static_cast<float>(k % 3),
                z0 = -16 + 16.0f * static_cast<float>(k / 3);
    float top = 0;
    for (std::size_t v = ground; v < m.vertices.size(); ++v) {
      const Vec3 p = m.vertices[v].position;
      EXPECT_GE(p.x, x0 - 7);  // boughs may reach a little past the cell
      EXPECT_LE(p.x, x0 + 16 + 7);
      EXPECT_GE(p.z, z0 - 7);
      EXPECT_LE(p.z, z0 + 16 + 7);
      EXPECT_GT(p.y, 2 - 1.5f) << "sunk into the ground";
      top = std::max(top, p.y - 2);
    }
    EXPECT_GE(top, c.minTop);
    EXPECT_LE(top, c.maxTop);
    const MeshData again = TerrainMesh::build(*t);
    ASSERT_EQ(again.vertices.size(), m.vertices.size());
    EXPECT_EQ(again.vertices.back().position.x, m.vertices.back().position.x);
  }
}

// The renderer caches meshes by key: equal heightfields share one, a changed sample makes a new
// one, and every other mesh keeps its plain name.
class TerrainMeshKeys : public enginetest::EngineFixture {};

TEST_F(TerrainMeshKeys, KeysFollowTheSamples) {
  SceneObject a(*engine, "A"), b(*engine, "B"), c(*engine, "C"), bare(*engine, "Bare");
  for (SceneObject* o : {&a, &b, &c}) o->addComponent(field());
  c.get<TerrainCollider>()->heights[4] += 0.01f;
  EXPECT_EQ(TerrainMesh::key("terrain", a), TerrainMesh::key("terrain", b));
  EXPECT_NE(TerrainMesh::key("terrain", a), TerrainMesh::key("terrain", c));
  EXPECT_NE(TerrainMesh::key("terrain", a), "terrain");
  EXPECT_EQ(TerrainMesh::key("truck_0", a), "truck_0");
  EXPECT_EQ(TerrainMesh::key("terrain", bare), "terrain");
}

}  // namespace
}  // namespace nh
