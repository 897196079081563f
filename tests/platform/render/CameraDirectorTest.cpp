#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/components/Camera.h"
#include "platform/kits/ChaseCamera.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/VehicleKit.h"
#include "platform/render/CameraDirector.h"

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

// A wall across the way behind the truck, or along its left with the truck turned towards it:
// the camera stays on the truck's side, clear of the wall by more than the near clip, and once
// the wall is gone it eases back out to its place instead of jumping there.
TEST_F(CameraDirectorTest, TheChaseCameraStaysOnTheTrucksSideOfAWall) {
  struct Case {
    const char* what;
    const char* wall;  // a static box: its centre and size
    float yaw;         // degrees, the truck's heading
    Vec3 normal;       // the wall's face towards the truck
    float face;        // where that face lies along the normal (metres)
  } cases[] = {
      // 6 m behind the truck, across the road: a building's front when backing up to it.
      {"across the way behind",
       R"("position": [10, 5, 14], "components": [{"type": "BoxCollider",
         "size": [40, 10, 1]}])",
       0,
       {0, 0, 1},
       14.5f},
      // 3 m to the left, with the truck turned 35 degrees to the right: its place behind lies
      // beyond the wall, as at a corner in a tight turn.
      {"along the left, turned away from it",
       R"("position": [6.5, 5, 20], "components": [
         {"type": "BoxCollider", "size": [1, 10, 60]}])",
       35,
       {1, 0, 0},
       7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    director = CameraDirector{};
    std::string scene = kChase;
    scene.insert(scene.rfind(']'), std::string(R"(, {"name": "Wall", )") + c.wall + "}");
    run(scene);
    at("/Truck").setRotation(Quat::fromEuler(0, c.yaw, 0));
    CameraPose p;
    for (int i = 0; i < 120; ++i) {
      p = frame();
      ASSERT_GT(dot(p.position, c.normal) - c.face, 0.3f) << "frame " << i << " at " << p.position;
    }
    const Vec3 truck = at("/Truck").position();
    EXPECT_LT(distance(p.position, truck), 14) << "pulled in towards the truck";
    at("/Wall").setActive(false);
    const CameraPose next = frame();
    EXPECT_LT(distance(next.position, p.position), 3) << "eases out, no jump";
    for (int i = 0; i < 240; ++i) p = frame();
    EXPECT_NEAR(distance(p.position, truck), std::hypot(14.0f, 6.0f), 0.1f) << "back in its place";
  }
}

// The camera key's views: the chase view, a high one over the rig, one from over the cab, and
// round again; the high view stands high over the truck, the cab view just over the cab's
// front, and both still look where the cab heads.
TEST_F(CameraDirectorTest, TheViewsCycleAndEachLooksAlongTheCab) {
  run(kChase);
  auto& rig = *at("/Rig").get<ChaseCamera>();
  const Vec3 truck = at("/Truck").position();
  struct Step {
    ChaseCamera::View view;
    float minHeight, maxHeight;  // metres over the truck
    float maxBack;               // metres behind it, along its heading
  } steps[] = {
      {ChaseCamera::View::Chase, 5.9f, 6.1f, 14.1f},
      {ChaseCamera::View::High, 30, 40, 12},
      {ChaseCamera::View::Cab, 1, 4, 1.3f},  // a truck without boxes: its cab is its origin
      {ChaseCamera::View::Chase, 5.9f, 6.1f, 14.1f},
  };
  bool first = true;
  for (const auto& s : steps) {
    if (!first) rig.nextView();
    first = false;
    ASSERT_EQ(rig.view, s.view);
    CameraPose p;
    for (int i = 0; i < 240; ++i) p = frame();
    SCOPED_TRACE(static_cast<int>(s.view));
    EXPECT_GE(p.position.y - truck.y, s.minHeight);
    EXPECT_LE(p.position.y - truck.y, s.maxHeight);
    EXPECT_LE(truck.z - p.position.z, s.maxBack);
    const Vec3 view = p.rotation.rotate(Vec3::forward());
    EXPECT_NEAR(view.x, 0, 1e-3) << "looks along the truck's heading";
    EXPECT_GT(view.z, 0);
  }
}

}  // namespace
}  // namespace nh
