#include <gtest/gtest.h>

#include <vector>

#include "backends/gl/CameraDirector.h"
#include "platform/EngineFixture.h"
#include "platform/components/Camera.h"
#include "platform/kits/ChaseCamera.h"
#include "platform/kits/VehicleController.h"

namespace nh {
namespace {

class CameraDirectorTest : public enginetest::EngineFixture {
 protected:
  CameraPose frame(double dt = 1.0 / 60) {
    engine->runFrame();
    return director.update(*engine, dt);
  }
  const Camera* camera(std::string_view path) { return at(path).get<Camera>(); }
  CameraDirector director;
};

constexpr const char* kThreeCameras = R"({"objects": [
  {"name": "Loading", "position": [0, 40, -60], "components": [{"type": "Camera"}]},
  {"name": "Intro", "active": false, "components": [{"type": "Camera", "farClip": 180}]},
  {"name": "Finish", "components": [{"type": "Camera", "enabled": false}]}
]})";

// The camera switched on last renders; switching it off falls back to the one before; cameras
// that start together go by scene order, the last winning.
TEST_F(CameraDirectorTest, MostRecentlyEnabledCameraWins) {
  run(kThreeCameras);
  CameraPose p = frame();
  EXPECT_EQ(p.camera, camera("/Loading"));
  EXPECT_EQ(p.position, (Vec3{0, 40, -60}));

  at("/Intro").setActive(true);
  p = frame();
  EXPECT_EQ(p.camera, camera("/Intro"));
  EXPECT_EQ(p.farClip, 180);

  at("/Finish").get<Camera>()->setEnabled(true);
  EXPECT_EQ(frame().camera, camera("/Finish"));
  at("/Finish").get<Camera>()->setEnabled(false);
  EXPECT_EQ(frame().camera, camera("/Intro"));
  at("/Intro").setActive(false);
  EXPECT_EQ(frame().camera, camera("/Loading"));
  at("/Loading").setActive(false);
  EXPECT_EQ(frame().camera, nullptr);

  // Two switched on in the same frame: scene order decides.
  at("/Loading").setActive(true);
  at("/Intro").setActive(true);
  EXPECT_EQ(frame().camera, camera("/Intro"));
}

constexpr const char* kTwoOff = R"({"objects": [
  {"name": "Base", "components": [{"type": "Camera"}]},
  {"name": "First", "components": [{"type": "Camera", "enabled": false}]},
  {"name": "Second", "components": [{"type": "Camera", "enabled": false}]}
]})";

// Two cameras switched on in the same frame, the one later in scene order first: the one later in
// scene order wins, as the tree stands when they draw, not as the switches came.
TEST_F(CameraDirectorTest, SameFrameTiesGoByTheTreeAsItStands) {
  struct Case {
    const char* what;
    void (*change)(SceneObject& first, SceneObject& second);
    const char* winner;
  };
  const std::vector<Case> cases = {
      {"as loaded: the later root", [](SceneObject&, SceneObject&) {}, "Second"},
      {"the first moved last among the roots",
       [](SceneObject& first, SceneObject&) { first.setSiblingIndex(99); }, "First"},
      {"the first moved under the second: a child comes after its parent",
       [](SceneObject& first, SceneObject& second) { first.setParent(&second); }, "First"},
      {"the second moved under the first",
       [](SceneObject& first, SceneObject& second) { second.setParent(&first); }, "Second"},
      {"the first kept across loads: survivors come after the scene",
       [](SceneObject& first, SceneObject&) { first.surviveSceneLoads(); }, "First"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    director = CameraDirector{};
    run(kTwoOff);
    EXPECT_EQ(frame().camera, camera("/Base"));  // the order is asked for before the change
    SceneObject& first = at("/First");
    SceneObject& second = at("/Second");
    c.change(first, second);
    second.get<Camera>()->setEnabled(true);
    first.get<Camera>()->setEnabled(true);
    EXPECT_EQ(frame().camera->object()->name(), c.winner);
    // The next frame changes nothing: both have been on since the same frame.
    EXPECT_EQ(frame().camera->object()->name(), c.winner);
  }
}

constexpr const char* kChase = R"({"objects": [
  {"name": "Truck", "position": [10, 0.5, 20], "components": [{"type": "VehicleController"}]},
  {"name": "Rig", "components": [{"type": "ChaseCamera", "distance": 14, "height": 6}],
   "children": [{"name": "DrivingCamera", "components": [{"type": "Camera"}]}]}
]})";

// The rig's camera sits `distance` behind and `height` above the truck, looking ahead of it; it
// eases after the truck rather than jumping, and a changed distance and height (the tunnel
// setting) is where it settles.
TEST_F(CameraDirectorTest, ChaseCameraFollowsTheTruckSmoothly) {
  run(kChase);
  CameraPose p = frame();
  EXPECT_EQ(p.camera, camera("/Rig/DrivingCamera"));
  EXPECT_NEAR(p.position.x, 10, 1e-4);
  EXPECT_NEAR(p.position.y, 6.5f, 1e-4);
  EXPECT_NEAR(p.position.z, 6, 1e-4);
  const Vec3 view = p.rotation.rotate(Vec3::forward());
  EXPECT_GT(view.z, 0.9f) << "looks along the truck's heading";
  EXPECT_LT(view.y, 0) << "looks down at the road ahead";

  // The truck moves 10 m forward: one frame later the camera has moved some of the way only.
  at("/Truck").setPosition({10, 0.5f, 30});
  p = frame();
  EXPECT_GT(p.position.z, 6.5f);
  EXPECT_LT(p.position.z, 15.5f);
  for (int i = 0; i < 240; ++i) p = frame();
  EXPECT_NEAR(p.position.z, 16, 0.01);

  // The tunnel setting: closer and lower.
  auto& rig = *at("/Rig").get<ChaseCamera>();
  rig.distance = 7;
  rig.height = 1.5f;
  for (int i = 0; i < 240; ++i) p = frame();
  EXPECT_NEAR(p.position.z, 23, 0.01);
  EXPECT_NEAR(p.position.y, 2.0f, 0.01);

  // A placement far away (a new spawn) is a cut, not a glide across the map.
  at("/Truck").setPosition({500, 0.5f, 30});
  p = frame();
  EXPECT_NEAR(p.position.x, 500, 1e-3);
  // The scene's own transform of the rig camera is left alone.
  EXPECT_EQ(at("/Rig/DrivingCamera").position(), (Vec3{}));
}

}  // namespace
}  // namespace nh
