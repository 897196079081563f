#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/ModelLoader.h"
#include "platform/kits/TruckModel.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

const std::string kAssets = NH_ASSETS_DIR;

Model loaded(const std::string& name) {
  Model m;
  const std::string error = ModelLoader::load(ModelLoader::pathFor(kAssets, name), m);
  EXPECT_EQ(error, "") << name;
  return m;
}

// The centre of a node's own mesh at rest, in the model's space.
Vec3 meshCentre(const Model& m, const std::string& node) {
  Vec3 lo, hi;
  EXPECT_TRUE(m.meshBounds(m.findNode(node), lo, hi)) << node << " has no mesh";
  return (lo + hi) * 0.5f;
}

std::vector<std::string> committedModels() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(kAssets + "/models")) {
    if (e.path().extension() == ".glb") names.push_back(e.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ModelLoader, EveryCommittedModelLoadsWhole) {
  const auto names = committedModels();
  ASSERT_GE(names.size(), 13u);  // five trucks, two trailers, five cars and the bus
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Model m = loaded(name);
    ASSERT_FALSE(m.meshes.empty());
    ASSERT_EQ(m.roots.size(), 1u);
    EXPECT_EQ(m.nodes[static_cast<std::size_t>(m.roots[0])].name, name);
    for (const ModelMesh& mesh : m.meshes) {
      for (const ModelPrimitive& p : mesh.primitives) {
        ASSERT_FALSE(p.indices.empty()) << mesh.name;
        ASSERT_EQ(p.normals.size(), p.positions.size()) << mesh.name;
        ASSERT_EQ(p.uvs.size(), p.positions.size()) << mesh.name;
        ASSERT_GE(p.material, 0) << mesh.name;
        ASSERT_LT(p.material, static_cast<int>(m.materials.size()));
        // Wound so that cross(b - a, c - a) faces out, as the vertex normals do: a loader that
        // mirrored the axes without turning the triangles back would face nearly all inwards.
        int agree = 0, triangles = 0;
        for (std::size_t t = 0; t < p.indices.size(); t += 3) {
          const Vec3 a = p.positions[p.indices[t]], b = p.positions[p.indices[t + 1]],
                     c = p.positions[p.indices[t + 2]];
          const Vec3 n =
              p.normals[p.indices[t]] + p.normals[p.indices[t + 1]] + p.normals[p.indices[t + 2]];
          const Vec3 face = cross(b - a, c - a);
          if (face.length() < 1e-9f) continue;
          ++triangles;
          if (dot(face, n) > 0) ++agree;
        }
        EXPECT_GE(agree, triangles * 9 / 10) << mesh.name;
      }
    }
    for (const ModelMaterial& mat : m.materials) {
      if (mat.baseColorTexture < 0) continue;
      ASSERT_LT(mat.baseColorTexture, static_cast<int>(m.textures.size())) << mat.name;
      const ModelTexture& t = m.textures[static_cast<std::size_t>(mat.baseColorTexture)];
      EXPECT_GT(t.width, 0) << mat.name;
      EXPECT_EQ(t.rgba.size(), static_cast<std::size_t>(t.width * t.height * 4)) << mat.name;
    }
  }
}

// What the renderer lights from a vehicle's state, by name; each lamp node's mesh wears its
// lamp material.
struct LampCase {
  const char* node;
  const char* material;
  float side;  // -1 left, +1 right
  bool front;  // ahead of the front axle, else behind the rear one
};
constexpr LampCase kTruckLamps[] = {
    {"lamp_head_L", "lamp_head", -1, true},
    {"lamp_head_R", "lamp_head", 1, true},
    {"lamp_indicator_FL", "lamp_indicator_left", -1, true},
    {"lamp_indicator_FR", "lamp_indicator_right", 1, true},
    {"lamp_indicator_RL", "lamp_indicator_left", -1, false},
    {"lamp_indicator_RR", "lamp_indicator_right", 1, false},
    {"lamp_tail_L", "lamp_tail", -1, false},
    {"lamp_tail_R", "lamp_tail", 1, false},
    {"lamp_brake_L", "lamp_brake", -1, false},
    {"lamp_brake_R", "lamp_brake", 1, false},
    {"lamp_reverse_L", "lamp_reverse", -1, false},
    {"lamp_reverse_R", "lamp_reverse", 1, false},
};

bool meshWears(const Model& m, const ModelNode& n, const std::string& material) {
  if (n.mesh < 0) return false;
  for (const ModelPrimitive& p : m.meshes[static_cast<std::size_t>(n.mesh)].primitives) {
    if (p.material >= 0 && m.materials[static_cast<std::size_t>(p.material)].name == material)
      return true;
  }
  return false;
}

void expectLamps(const Model& m, float frontZ, float rearZ, bool withHeadlamps) {
  for (const LampCase& c : kTruckLamps) {
    if (c.front && !withHeadlamps) continue;
    SCOPED_TRACE(c.node);
    const ModelNode* n = m.node(c.node);
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(meshWears(m, *n, c.material));
    // Lamps ride the body, so the suspension moves them with it.
    ASSERT_GE(n->parent, 0);
    EXPECT_EQ(m.nodes[static_cast<std::size_t>(n->parent)].name, "body");
    // On the side and the end its name says: a loader that kept glTF's axes would swap them.
    const Vec3 at = meshCentre(m, c.node);
    EXPECT_GT(at.x * c.side, 0.3f);
    if (c.front) {
      EXPECT_GT(at.z, frontZ);
    } else {
      EXPECT_LT(at.z, rearZ);
    }
  }
  const ModelNode* markers = m.node("lamp_marker");
  ASSERT_NE(markers, nullptr);
  EXPECT_TRUE(meshWears(m, *markers, "lamp_marker"));
  for (const char* lamp : {"lamp_head", "lamp_tail", "lamp_brake", "lamp_indicator_left",
                           "lamp_indicator_right", "lamp_marker", "lamp_reverse"}) {
    const int i = m.findMaterial(lamp);
    if (i < 0 && !withHeadlamps && std::string(lamp) == "lamp_head") continue;
    ASSERT_GE(i, 0) << lamp;
    const Vec3 glow = m.materials[static_cast<std::size_t>(i)].emissive;
    EXPECT_GT(glow.x + glow.y + glow.z, 0.5f) << lamp << " has no lit colour";
  }
}

// Where a wheel's centre rests in the physics: its hub point less the spring's length at rest.
float restingWheelCentreY(float radius, int wheels, float rest = TruckModel::kSuspensionRest,
                          float stiffness = TruckModel::kStiffness) {
  const float sag = 9.81f / (static_cast<float>(wheels) * stiffness);
  return TruckModel::hubHeight(radius, wheels, TruckModel::kRideHeight, rest, stiffness) -
         (rest - sag);
}

void expectWheel(const Model& m, const char* name, Vec3 centre, float radius) {
  SCOPED_TRACE(name);
  const int i = m.findNode(name);
  ASSERT_GE(i, 0);
  const Vec3 o = m.originOf(i);
  EXPECT_NEAR(o.x, centre.x, 1e-3f);
  EXPECT_NEAR(o.y, centre.y, 1e-3f);
  EXPECT_NEAR(o.z, centre.z, 1e-3f);
  // A separate node, not under the body, so it can roll and steer while the body rides.
  EXPECT_EQ(m.nodes[static_cast<std::size_t>(i)].parent, m.roots[0]);
  // Round its own X axis, as large as the physics' wheel: the tyre touches the road.
  Vec3 lo, hi;
  ASSERT_TRUE(m.meshBounds(i, lo, hi));
  EXPECT_NEAR(hi.y - lo.y, 2 * radius, 0.02f);
  EXPECT_NEAR(hi.z - lo.z, 2 * radius, 0.02f);
  EXPECT_NEAR((lo.y + hi.y) / 2, centre.y, 0.01f);
}

TEST(ModelLoader, EachTruckHasItsLampsAndTheWheelsOfItsPhysics) {
  const auto trucks = TruckModel::all();
  for (std::size_t k = 0; k < trucks.size(); ++k) {
    const TruckModel& t = trucks[k];
    const std::string name = "truck_" + std::to_string(k);
    SCOPED_TRACE(name);
    const Model m = loaded(name);
    ASSERT_NE(m.node("body"), nullptr);
    const float y = restingWheelCentreY(t.wheelRadius, 4);
    const float x = t.track / 2, front = t.frontAxleZ, rear = t.frontAxleZ - t.wheelbase;
    expectWheel(m, "wheel_FL", {-x, y, front}, t.wheelRadius);
    expectWheel(m, "wheel_FR", {x, y, front}, t.wheelRadius);
    expectWheel(m, "wheel_RL", {-x, y, rear}, t.wheelRadius);
    expectWheel(m, "wheel_RR", {x, y, rear}, t.wheelRadius);
    expectLamps(m, front, rear, true);
  }
}

// The trailers' wheels as their prefabs' WheelSet places them.
TEST(ModelLoader, EachTrailerHasItsLampsAndTheWheelsOfItsPrefab) {
  for (const auto& [model, prefab] :
       {std::pair{"trailer_box", "BoxTrailer"}, std::pair{"trailer_tanker", "TankerTrailer"}}) {
    SCOPED_TRACE(model);
    std::ifstream in(kAssets + "/prefabs/" + prefab + ".json");
    const auto j = nlohmann::json::parse(in);
    nlohmann::json set;
    for (const auto& c : j["object"]["components"]) {
      if (c["type"] == "WheelSet") set = c;
    }
    ASSERT_TRUE(set.is_object());
    const float radius = set.value("radius", 0.5f);
    const auto& w = set["wheels"];
    ASSERT_EQ(w.size(), 4u);
    const Model m = loaded(model);
    const float y = restingWheelCentreY(radius, 4);
    const char* names[] = {"wheel_FL", "wheel_FR", "wheel_RL", "wheel_RR"};
    for (std::size_t i = 0; i < 4; ++i) {
      expectWheel(m, names[i],
                  {w[i][0].get<float>(), y + w[i][1].get<float>(), w[i][2].get<float>()}, radius);
    }
    expectLamps(m, 9.0f, -1.5f, false);
  }
}

// Traffic: the same lamp and wheel names, so one renderer lights every vehicle.
TEST(ModelLoader, TrafficCarsAndTheBusHaveLampsAndWheels) {
  struct Case {
    const char* name;
    float halfTrack, radius, frontZ, rearZ;  // metres
  };
  for (const Case& c :
       {Case{"car", 0.8f, 0.35f, 1.35f, -1.35f}, Case{"car_taxi", 0.8f, 0.35f, 1.35f, -1.35f},
        Case{"car_hatch", 0.8f, 0.35f, 1.05f, -1.05f}, Case{"car_van", 0.8f, 0.35f, 1.6f, -1.6f},
        Case{"car_pickup", 0.8f, 0.35f, 1.8f, -1.8f}, Case{"bus", 1.1f, 0.5f, 3.5f, -3.0f}}) {
    SCOPED_TRACE(c.name);
    const Model m = loaded(c.name);
    const float y = c.radius - TruckModel::kRideHeight;  // on the road under a 0.5 m origin
    expectWheel(m, "wheel_FL", {-c.halfTrack, y, c.frontZ}, c.radius);
    expectWheel(m, "wheel_FR", {c.halfTrack, y, c.frontZ}, c.radius);
    expectWheel(m, "wheel_RL", {-c.halfTrack, y, c.rearZ}, c.radius);
    expectWheel(m, "wheel_RR", {c.halfTrack, y, c.rearZ}, c.radius);
    expectLamps(m, c.frontZ, c.rearZ, true);
  }
}

// Bytes already in memory load as the file does, and fail the same way, named as given.
TEST(ModelLoader, ReadsAGlbFromMemoryAsFromItsFile) {
  const std::string path = ModelLoader::pathFor(kAssets, "truck_2");
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  Model fromFile, fromMemory;
  ASSERT_EQ(ModelLoader::load(path, fromFile), "");
  ASSERT_EQ(ModelLoader::loadBinary("truck_2.glb", data, bytes.size(), fromMemory), "");
  ASSERT_EQ(fromMemory.nodes.size(), fromFile.nodes.size());
  for (std::size_t i = 0; i < fromFile.nodes.size(); ++i) {
    EXPECT_EQ(fromMemory.nodes[i].name, fromFile.nodes[i].name);
    EXPECT_EQ(fromMemory.originOf(static_cast<int>(i)), fromFile.originOf(static_cast<int>(i)));
  }
  const std::string error =
      ModelLoader::loadBinary("truck_2.glb", data, bytes.size() / 3, fromMemory);
  EXPECT_EQ(error.rfind("truck_2.glb: not a glTF 2.0 model", 0), 0u) << error;
  EXPECT_TRUE(fromMemory.meshes.empty());
}

// A small .gltf of our own: one triangle facing glTF's +Z, under a node turned 90 degrees about
// +Y by its rotation and again by a matrix. glTF turns +Z onto +X by such a turn; in the game's
// mirror the same point lies at -X.
constexpr const char* kTurnedTriangle = R"({
  "asset": {"version": "2.0"},
  "buffers": [{"byteLength": 36,
               "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],
  "bufferViews": [{"buffer": 0, "byteLength": 36}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                 "min": [0, 0, 0], "max": [1, 1, 0]}],
  "meshes": [{"name": "tri", "primitives": [{"attributes": {"POSITION": 0}}]}],
  "nodes": [
    {"name": "byRotation", "translation": [1, 2, 3], "rotation": [0, 0.70710678, 0, 0.70710678],
     "children": [1]},
    {"name": "tip", "translation": [0, 0, 1], "mesh": 0},
    {"name": "byMatrix", "matrix": [0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 2, 3, 1],
     "children": [3]},
    {"name": "tip2", "translation": [0, 0, 1]}
  ],
  "scenes": [{"nodes": [0, 2]}]
})";

TEST(ModelLoader, TurnsAndPlacesNodesInTheGamesAxes) {
  const fs::path path =
      fs::temp_directory_path() / ("nh_turned_" + std::to_string(::getpid()) + ".gltf");
  std::ofstream(path) << kTurnedTriangle;
  Model m;
  ASSERT_EQ(ModelLoader::load(path.string(), m), "");
  fs::remove(path);
  EXPECT_EQ(m.roots, (std::vector<int>{0, 2}));
  for (const char* tip : {"tip", "tip2"}) {
    SCOPED_TRACE(tip);
    const Vec3 o = m.originOf(m.findNode(tip));
    EXPECT_NEAR(o.x, -2, 1e-5f);
    EXPECT_NEAR(o.y, 2, 1e-5f);
    EXPECT_NEAR(o.z, 3, 1e-5f);
  }
  // The triangle, mirrored and wound back, still faces +Z, and gets normals made for it.
  const ModelPrimitive& p = m.meshes.at(0).primitives.at(0);
  ASSERT_EQ(p.indices.size(), 3u);
  const Vec3 a = p.positions[p.indices[0]], b = p.positions[p.indices[1]],
             c = p.positions[p.indices[2]];
  EXPECT_GT(cross(b - a, c - a).z, 0);
  EXPECT_EQ(p.positions[1], (Vec3{-1, 0, 0}));
  EXPECT_EQ(p.normals[0], (Vec3{0, 0, 1}));
  // In the turned node, the triangle's corner at glTF's +X (the game's -X) points back, -Z.
  const Vec3 corner = m.toModel(m.findNode("tip"), p.positions[1]);
  EXPECT_NEAR(corner.x, -2, 1e-5f);
  EXPECT_NEAR(corner.z, 2, 1e-5f);
}

// A model that cannot be used is an error that names its file, whatever is wrong with it.
TEST(ModelLoader, AMissingOrBrokenFileIsAnErrorNamingIt) {
  const fs::path dir = fs::temp_directory_path() / ("nh_model_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ifstream whole(ModelLoader::pathFor(kAssets, "truck_0"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(whole)), {});
  ASSERT_GT(bytes.size(), 1000u);
  struct Case {
    const char* file;
    std::string content;  // none: the file is not there
    const char* says;
  };
  const Case cases[] = {
      {"missing.glb", "", "cannot be read"},
      {"truncated.glb", bytes.substr(0, bytes.size() / 2), "not a glTF 2.0 model"},
      {"header_only.glb", bytes.substr(0, 12), "not a glTF 2.0 model"},
      {"text.glb", "this is not a model\n", "not a glTF 2.0 model"},
      {"empty.gltf", "{}", "not a glTF 2.0 model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = (dir / c.file).string();
    if (!c.content.empty()) std::ofstream(path, std::ios::binary) << c.content;
    Model m;
    m.nodes.emplace_back();  // left over from before: a failed load leaves the model empty
    const std::string error = ModelLoader::load(path, m);
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_TRUE(m.nodes.empty());
    EXPECT_TRUE(m.meshes.empty());
  }
  // A mesh name with no model behind it is the same error, naming the file it looked for.
  Model m;
  const std::string unknown = ModelLoader::pathFor(kAssets, "truck_9");
  EXPECT_EQ(ModelLoader::load(unknown, m), unknown + ": cannot be read");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace nh
