#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "backends/gl/CityStreetsMesh.h"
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
  for (std::string_view name :
       {"truck_0",           "truck_1",    "truck_4",   "trailer_tanker", "bus",
        "car_pickup_2",      "walker_4",   "box",       "offroad_hills",  "parking_lot_3",
        "checkpoint_outer",  "road_strip", "crosswalk", "traffic_signal", "sign_give_way",
        "sign_direction",    "barrier",    "tree",      "building_shop",  "building_office",
        "building_warehouse"}) {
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

// Pieces stand where the scenes put them: a vehicle's wheels on the road 0.5 m below its origin
// (the body's centre in the physics), every street piece and walker on its origin. A piece that
// floated or sank would show as soon as it was placed.
TEST(MeshLibraryTest, PiecesStandOnTheGround) {
  const struct {
    std::string_view prefix;
    float groundY;  // metres, in the mesh's own space
  } kRows[] = {
      {"truck", -0.5f}, {"trailer_", -0.5f}, {"car", -0.5f},     {"bus", -0.5f},
      {"walker_", 0},   {"pedestrian", 0},   {"road_", 0},       {"crosswalk", 0.03f},
      {"pavement", 0},  {"kerb", 0},         {"street_lamp", 0}, {"traffic_", 0},
      {"sign_", 0},     {"barrier", 0},      {"tree", 0},        {"building_", 0},
  };
  int checked = 0;
  for (std::string_view name : MeshCatalog::names()) {
    for (const auto& row : kRows) {
      if (!name.starts_with(row.prefix)) continue;
      SCOPED_TRACE(std::string(name));
      auto mesh = MeshLibrary::build(name);
      ASSERT_TRUE(mesh);
      // Painted lines lie a hair above the road they mark.
      const float tolerance = name.starts_with("road_") ? 0.031f : 0.001f;
      EXPECT_NEAR(mesh->boundsMin.y, row.groundY, tolerance);
      ++checked;
      break;
    }
  }
  EXPECT_GT(checked, 50);
}

// Each truck is told apart by its outline, not only its paint; the car kinds by their length;
// the paints of one kind by colour alone.
TEST(MeshLibraryTest, VehiclesLookDistinct) {
  auto outline = [](std::string_view name) {
    auto m = MeshLibrary::build(name);
    EXPECT_TRUE(m) << name;
    return m ? std::tuple{m->vertices.size(), std::lround(m->boundsMax.y * 10),
                          std::lround(m->boundsMax.z * 10)}
             : std::tuple<std::size_t, long, long>{};
  };
  for (int a = 0; a < 5; ++a) {
    for (int b = a + 1; b < 5; ++b) {
      EXPECT_NE(outline("truck_" + std::to_string(a)), outline("truck_" + std::to_string(b)))
          << "truck_" << a << " and truck_" << b << " share their outline";
    }
  }
  EXPECT_NE(outline("trailer_box"), outline("trailer_tanker"));
  std::vector<float> lengths;
  for (std::string_view kind : {"car_sedan", "car_hatch", "car_van", "car_pickup"}) {
    auto m = MeshLibrary::build(kind);
    ASSERT_TRUE(m);
    for (float l : lengths)
      EXPECT_GT(std::abs(l - (m->boundsMax.z - m->boundsMin.z)), 0.2f) << kind;
    lengths.push_back(m->boundsMax.z - m->boundsMin.z);
  }
  auto red = MeshLibrary::build("car_hatch_1"), blue = MeshLibrary::build("car_hatch_2");
  ASSERT_TRUE(red && blue);
  ASSERT_EQ(red->vertices.size(), blue->vertices.size());
  EXPECT_NE(red->vertices.front().color.x, blue->vertices.front().color.x);
}

TEST(MeshLibraryTest, UnknownNamesBuildNothing) {
  EXPECT_FALSE(MeshLibrary::build("no_such_mesh"));
  EXPECT_FALSE(MeshLibrary::build(""));
  EXPECT_FALSE(MeshLibrary::build("Truck_0"));  // names are case-sensitive
}

// The city's streets bring their lamps as lights, and the off-road mesh is the surface that
// offroadHeight reports (the trucks' spawns stand on it).
TEST(MeshLibraryTest, CityHasLampsAndTerrainMatchesItsHeightFunction) {
  // Eleven streets 760 m long, as the city's grid has along z.
  std::vector<CityStreetsMesh::Road> roads;
  for (int k = 0; k < 11; ++k) {
    const float x = 80.0f * static_cast<float>(k);
    roads.push_back({{x, 0, -240}, {x, 0, 520}, 6});
  }
  auto city = std::optional(CityStreetsMesh::build(roads));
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

// The boards over the shops, the showroom and the depot carry their names as lettering on the
// board's face, reading outwards (they were rows of pale squares).
TEST(MeshLibraryTest, NameBoardsCarryTheirNamesAsLettering) {
  struct Row {
    const char* mesh;
    std::string text;  // "" for any shop's name
  };
  const Row rows[] = {
      {"showroom_hall", "TRUCK SHOWROOM"},
      {"building_warehouse", "FREIGHT DEPOT"},
      {"building_shop", ""},
      {"building_shop_2", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mesh);
    auto mesh = MeshLibrary::build(row.mesh);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->signs.size(), 1u);
    const MeshSign& sign = mesh->signs[0];
    if (!row.text.empty()) {
      EXPECT_EQ(sign.text, row.text);
    }
    EXPECT_GE(sign.text.size(), 4u);
    EXPECT_GT(sign.width, sign.height);
    EXPECT_FLOAT_EQ(sign.outward.z, 1) << "the fronts face +Z";
    EXPECT_GT(sign.center.z, 0) << "on the front";
    EXPECT_LE(sign.center.z, mesh->boundsMax.z + 0.05f) << "off the front";
  }
}

}  // namespace
}  // namespace nh
