// A vehicle drawn from its model: the wheels turn about their own centres by how far the vehicle
// has rolled and (front wheels) how far it steers; each lamp group shows lit or dark from the
// vehicle's state; a model that cannot be read is an error naming its file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "backends/gl/GpuMeshStore.h"
#include "backends/gl/ModelMeshes.h"
#include "backends/gl/VehicleMeshes.h"
#include "platform/assets/ModelLoader.h"
#include "platform/backend/FrameDescription.h"
#include "platform/components/MeshCatalog.h"

namespace nh {
namespace {

using Lamp = MeshPart::Lamp;

class ModelMeshesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Model model;
    ASSERT_EQ(ModelLoader::load(ModelLoader::pathFor(NH_SOURCE_DIR "/assets", "truck_0"), model),
              "");
    truck_ = new MeshData(ModelMeshes::build(model));
  }
  static void TearDownTestSuite() {
    delete truck_;
    truck_ = nullptr;
  }
  static const MeshPart* wheel(int w) {
    for (const MeshPart& p : truck_->parts) {
      if (p.wheel == w) return &p;
    }
    return nullptr;
  }
  static const MeshPart* lamp(Lamp l, bool lit) {
    for (const MeshPart& p : truck_->parts) {
      if (p.lamp == l && p.lit == lit) return &p;
    }
    return nullptr;
  }
  static MeshData* truck_;
};
MeshData* ModelMeshesTest::truck_ = nullptr;

void expectNear(Vec3 a, Vec3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST_F(ModelMeshesTest, WheelsRollWithTheDistanceAndTheFrontOnesSteer) {
  for (int w = 0; w < 4; ++w) {
    const MeshPart* p = wheel(w);
    ASSERT_NE(p, nullptr) << "wheel " << w;
    // The wheel's own centre, where the physics puts it, and a radius of a truck's tyre.
    EXPECT_GT(p->wheelRadius, 0.4f);
    EXPECT_LT(p->wheelRadius, 0.7f);
    EXPECT_EQ(p->pivot.x < 0, w % 2 == 0) << "left wheels on -X";
  }
  const float r = wheel(0)->wheelRadius;
  struct Case {
    const char* what;
    int wheel;
    float rolled, steering;
    Vec3 from, to;  // relative to the wheel's centre, before and after
  };
  const float s30 = std::sin(std::numbers::pi_v<float> / 6),
              c30 = std::cos(std::numbers::pi_v<float> / 6);
  const Case cases[] = {
      {"at rest", 0, 0, 0, {0, r, 0}, {0, r, 0}},
      // A quarter turn forward carries the tyre's top to its front.
      {"rolled forward", 0, r * std::numbers::pi_v<float> / 2, 0, {0, r, 0}, {0, 0, r}},
      {"rolled backward", 2, -r * std::numbers::pi_v<float> / 2, 0, {0, r, 0}, {0, 0, -r}},
      {"a full turn", 3, 2 * r * std::numbers::pi_v<float>, 0, {0, r, 0}, {0, r, 0}},
      // Steered right, a front wheel's front points right; a rear wheel stays straight.
      {"front steers", 1, 0, 30, {0, 0, 1}, {s30, 0, c30}},
      {"rear does not steer", 2, 0, 30, {0, 0, 1}, {0, 0, 1}},
      {"steered and rolled",
       0,
       r * std::numbers::pi_v<float> / 2,
       30,
       {0, r, 0},
       {s30 * r, 0, c30 * r}},
  };
  for (const Case& c : cases) {
    const MeshPart& p = *wheel(c.wheel);
    VehicleLamps state;
    state.rolled = c.rolled;
    state.steering = c.steering;
    const Mat4 m = ModelMeshes::partTransform(p, &state);
    expectNear(m.transformPoint(p.pivot + c.from), p.pivot + c.to, c.what);
    // The centre stays put: a wheel turns on its axle, it does not orbit.
    expectNear(m.transformPoint(p.pivot), p.pivot, c.what);
  }
  // The body never moves within the model.
  VehicleLamps state;
  state.rolled = 3;
  state.steering = 20;
  const Mat4 body = ModelMeshes::partTransform(truck_->parts.front(), &state);
  expectNear(body.transformPoint({1, 2, 3}), {1, 2, 3}, "body");
}

TEST_F(ModelMeshesTest, LampsShowLitOrDarkFromTheVehiclesState) {
  for (Lamp l : {Lamp::Head, Lamp::Tail, Lamp::Brake, Lamp::IndicatorLeft, Lamp::IndicatorRight,
                 Lamp::Reverse}) {
    ASSERT_NE(lamp(l, false), nullptr) << static_cast<int>(l);
    ASSERT_NE(lamp(l, true), nullptr) << static_cast<int>(l);
  }
  // The lit copy glows, the dark one does not.
  const auto glow = [](const MeshPart& p) {
    float most = 0;
    for (std::uint32_t i = p.firstIndex; i < p.firstIndex + p.indexCount; ++i) {
      const Vec3 e = truck_->vertices[truck_->indices[i]].emissive;
      most = std::max({most, e.x, e.y, e.z});
    }
    return most;
  };
  EXPECT_GT(glow(*lamp(Lamp::Brake, true)), 0.3f);
  EXPECT_EQ(glow(*lamp(Lamp::Brake, false)), 0.0f);

  VehicleLamps dark;  // lights off, no brake, no indicator, forward
  VehicleLamps braking = dark;
  braking.brake = 0.6f;
  VehicleLamps lightBrake = dark;
  lightBrake.brake = 0.01f;  // the pedal barely touched: below what lights the lamps
  VehicleLamps night = dark;
  night.headlights = true;
  VehicleLamps left = dark;
  left.indicatorLeft = true;
  VehicleLamps reversing = dark;
  reversing.reversing = true;
  struct Case {
    const char* what;
    const VehicleLamps* state;
    Lamp lamp;
    bool lit;
  };
  const Case cases[] = {
      {"brake off", &dark, Lamp::Brake, false},
      {"brake on", &braking, Lamp::Brake, true},
      {"brake barely", &lightBrake, Lamp::Brake, false},
      {"braking lights no tail", &braking, Lamp::Tail, false},
      {"head off", &dark, Lamp::Head, false},
      {"head at night", &night, Lamp::Head, true},
      {"tail at night", &night, Lamp::Tail, true},
      {"no brake at night", &night, Lamp::Brake, false},
      {"left blinks", &left, Lamp::IndicatorLeft, true},
      {"right stays dark", &left, Lamp::IndicatorRight, false},
      {"reverse", &reversing, Lamp::Reverse, true},
      {"no reverse forward", &night, Lamp::Reverse, false},
      // A vehicle with no state of its own (a parked trailer, traffic) keeps its lights on.
      {"no state: tail", nullptr, Lamp::Tail, true},
      {"no state: brake", nullptr, Lamp::Brake, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModelMeshes::shows(*lamp(c.lamp, true), c.state), c.lit) << c.what;
    EXPECT_EQ(ModelMeshes::shows(*lamp(c.lamp, false), c.state), !c.lit) << c.what;
  }
}

// Every vehicle a scene can name is drawn from a model that loads; a traffic paint repaints only
// the body's paint.
TEST(ModelMeshStore, EveryCatalogVehicleHasAModelThatLoads) {
  int vehicles = 0;
  for (std::string_view name : MeshCatalog::names()) {
    if (!VehicleMeshes::build(name) || name.starts_with("walker") || name == "pedestrian") continue;
    ++vehicles;
    const auto modelled = VehicleMeshes::modelFor(name);
    ASSERT_TRUE(modelled.has_value()) << name;
    Model model;
    EXPECT_EQ(
        ModelLoader::load(ModelLoader::pathFor(NH_SOURCE_DIR "/assets", modelled->model), model),
        "")
        << name;
  }
  EXPECT_GE(vehicles, 30);
  const auto blue = VehicleMeshes::modelFor("car_van_2");
  ASSERT_TRUE(blue && blue->paint);
  EXPECT_EQ(blue->model, "car_van");
  EXPECT_EQ(VehicleMeshes::modelFor("car_sedan_0")->model, "car");
  EXPECT_FALSE(VehicleMeshes::modelFor("car_van_9"));
  EXPECT_FALSE(VehicleMeshes::modelFor("traffic_cone"));
}

TEST(ModelMeshStore, AModelThatCannotBeReadIsALoadErrorNamingItsFile) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("nh-models-" + std::to_string(::getpid()));
  fs::create_directories(dir / "models");
  std::ofstream(dir / "models" / "truck_1.glb") << "glTF but not really";
  GpuMeshStore store;  // no GL is touched for a model that does not load
  store.setAssetsDir(dir.string());
  for (const char* name : {"truck_1", "trailer_box"}) {  // broken, and missing
    EXPECT_EQ(store.find(name), nullptr) << name;
    const std::string e = store.takeLoadError();
    EXPECT_NE(e.find((dir / "models" / (std::string(name) + ".glb")).string()), std::string::npos)
        << e;
    EXPECT_EQ(store.takeLoadError(), "") << "an error is told once";
    // Looked up again, the failed model is not read (nor told) a second time.
    EXPECT_EQ(store.find(name), nullptr);
    EXPECT_EQ(store.takeLoadError(), "");
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace nh
