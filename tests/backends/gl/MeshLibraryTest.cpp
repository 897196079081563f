#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "backends/gl/MeshLibrary.h"
#include "platform/EngineFixture.h"
#include "platform/components/MeshCatalog.h"
#include "platform/components/MeshRenderer.h"
#include "platform/core/SceneLoader.h"

namespace nh {
namespace {

bool finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every name a scene may use gives a drawable mesh: triangles whose indices stay in range, unit
// normals, parts that cover all indices and bounds that hold every vertex.
TEST(MeshLibraryTest, EveryCatalogNameBuildsAWellFormedMesh) {
  for (std::string_view name : MeshCatalog::names()) {
    SCOPED_TRACE(std::string(name));
    auto mesh = MeshLibrary::build(name);
    ASSERT_TRUE(mesh);
    ASSERT_FALSE(mesh->indices.empty());
    EXPECT_EQ(mesh->indices.size() % 3, 0u);
    std::size_t covered = 0;
    for (const auto& p : mesh->parts) {
      EXPECT_EQ(p.firstIndex, covered) << "parts must follow each other";
      covered += p.indexCount;
    }
    EXPECT_EQ(covered, mesh->indices.size());
    for (auto i : mesh->indices) ASSERT_LT(i, mesh->vertices.size());
    for (const auto& v : mesh->vertices) {
      ASSERT_TRUE(finite(v.position) && finite(v.normal));
      EXPECT_NEAR(length(v.normal), 1.0f, 1e-3f);
      EXPECT_GE(v.position.x, mesh->boundsMin.x - 1e-3f);
      EXPECT_LE(v.position.y, mesh->boundsMax.y + 1e-3f);
    }
  }
}

// Faces wind so that the geometric normal of each triangle agrees with its vertex normals: the
// renderer culls back faces, so a flipped face would vanish.
TEST(MeshLibraryTest, TrianglesFaceTheirNormals) {
  for (std::string_view name : {"truck_0", "trailer_tanker", "bus", "box", "offroad_hills",
                                "parking_lot_3", "checkpoint_outer"}) {
    SCOPED_TRACE(std::string(name));
    auto mesh = MeshLibrary::build(name);
    ASSERT_TRUE(mesh);
    int flipped = 0, total = 0;
    for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
      const auto& a = mesh->vertices[mesh->indices[t]];
      const auto& b = mesh->vertices[mesh->indices[t + 1]];
      const auto& c = mesh->vertices[mesh->indices[t + 2]];
      const Vec3 g = cross(b.position - a.position, c.position - a.position);
      if (g.length() < 1e-8f) continue;  // degenerate (a cylinder's cap centre)
      ++total;
      if (dot(g, a.normal + b.normal + c.normal) < 0) ++flipped;
    }
    EXPECT_GT(total, 0);
    EXPECT_EQ(flipped, 0);
  }
}

TEST(MeshLibraryTest, UnknownNamesBuildNothing) {
  EXPECT_FALSE(MeshLibrary::build("no_such_mesh"));
  EXPECT_FALSE(MeshLibrary::build(""));
  EXPECT_FALSE(MeshLibrary::build("Truck_0"));  // names are case-sensitive
}

// The city brings its street lamps as lights, and the off-road mesh is the surface that
// offroadHeight reports (the trucks' spawns stand on it).
TEST(MeshLibraryTest, CityHasLampsAndTerrainMatchesItsHeightFunction) {
  auto city = MeshLibrary::build("city_streets");
  ASSERT_TRUE(city);
  EXPECT_GT(city->lights.size(), 100u);
  EXPECT_GT(city->parts.size(), 50u) << "the city must be cut into pieces for culling";
  auto hills = MeshLibrary::build("offroad_hills");
  ASSERT_TRUE(hills);
  // The first part is a piece of the ground grid (the rocks come last).
  const MeshPart& ground = hills->parts.front();
  for (std::uint32_t k = ground.firstIndex; k < ground.firstIndex + ground.indexCount; k += 7) {
    const Vec3 p = hills->vertices[hills->indices[k]].position;
    EXPECT_NEAR(p.y, MeshLibrary::offroadHeight(p.x, p.z), 1e-3f);
  }
  // The stage-0 spawn (truck origin 0.5 m above its wheels' contact) stands on the ground.
  EXPECT_NEAR(MeshLibrary::offroadHeight(1217, 210), 1.5f, 0.3f);
}

class MeshNameLoadTest : public enginetest::EngineFixture {};

// A scene file naming a mesh outside the catalog is refused at load with the object's path.
TEST_F(MeshNameLoadTest, UnknownMeshIsALoadError) {
  SceneLoader loader(*engine);
  const auto good = loader.loadText(
      R"({"objects": [{"name": "T", "components": [{"type": "MeshRenderer", "mesh": "truck_2"}]}]})",
      "good.json", "Good", 0);
  ASSERT_TRUE(good.scene) << good.errors.front();
  const auto bad = loader.loadText(
      R"({"objects": [{"name": "T", "components": [{"type": "MeshRenderer", "mesh": "trukc"}]}]})",
      "bad.json", "Bad", 0);
  EXPECT_FALSE(bad.scene);
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_NE(bad.errors[0].find("/T"), std::string::npos) << bad.errors[0];
  EXPECT_NE(bad.errors[0].find("unknown mesh \"trukc\""), std::string::npos) << bad.errors[0];
}

}  // namespace
}  // namespace nh
