#include "BehaviourStage.h"
#include "behaviours/LookAtCamera.h"
#include "behaviours/SimpleLookAt.h"
#include "platform/components/Camera.h"
#include "platform/kits/WaypointFollower.h"

namespace nh {

class LookAtCameraTest : public BehaviourStage {
 protected:
  // Whether `o`'s forward axis points at `target`.
  static bool faces(const SceneObject& o, Vec3 target) {
    const Vec3 want = (target - o.position()).normalized();
    return Vec3::dot(o.forward(), want) > 0.9999f;
  }
};

// Without a set camera the main camera is taken; once-only faces it at start and never again.
TEST_F(LookAtCameraTest, FacesTheMainCameraOnceOrEveryFrame) {
  struct Case {
    const char* name;
    bool onlyOnAwake;
    bool followsLater;
  } cases[] = {
      {"every frame: follows the camera", false, true},
      {"only at start: does not follow", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart(true);
    SceneObject& cam = make("Camera");
    cam.setTag("MainCamera");
    attach<Camera>(cam, "Camera");
    cam.setPosition({10, 2, 0});
    SceneObject& sign = make("Sign");
    sign.setPosition({0, 0, 0});
    auto& look = attach<LookAtCamera>(sign, "LookAtCamera");
    look.lookOnlyOnAwake = c.onlyOnAwake;
    frame();
    EXPECT_TRUE(faces(sign, cam.position()));
    cam.setPosition({-5, 0, 8});
    frame();
    EXPECT_EQ(faces(sign, cam.position()), c.followsLater);
  }
}

TEST_F(LookAtCameraTest, NoCameraLeavesTheRotationAlone) {
  SceneObject& sign = make("Sign");
  const Quat turned = Quat::fromEuler(0, 30, 0);
  sign.setRotation(turned);
  attach<LookAtCamera>(sign, "LookAtCamera");
  advance(0.1);
  EXPECT_TRUE(approxEqual(sign.rotation(), turned));
}

// SimpleLookAt keeps aiming at its target, wherever it moves.
TEST_F(LookAtCameraTest, SimpleLookAtFacesItsTargetAtTheEndOfEachFrame) {
  SceneObject& target = make("Bay");
  target.setPosition({0, 0, 10});
  SceneObject& lamp = make("Floodlight");
  lamp.setPosition({5, 8, 0});
  auto& aim = attach<SimpleLookAt>(lamp, "SimpleLookAt");
  aim.lookAtTarget = &target;
  frame();
  EXPECT_EQ(aim._transf, &lamp);
  EXPECT_TRUE(faces(lamp, target.position()));
  target.setPosition({-20, 0, 3});
  frame();
  EXPECT_TRUE(faces(lamp, target.position()));
}

// The aim comes after every other per-frame step: a target that another behaviour moves in the
// same frame, even one stepped after the lamp, is faced where it ends that frame.
TEST_F(LookAtCameraTest, SimpleLookAtAimsAfterTheFrameMovedItsTarget) {
  SceneObject& lamp = make("Floodlight");
  lamp.setPosition({0, 8, 0});
  auto& aim = attach<SimpleLookAt>(lamp, "SimpleLookAt");
  SceneObject& end = make("PathEnd");
  end.setPosition({-40, 0, 0});
  SceneObject& walker = make("Walker");
  walker.setPosition({40, 0, 10});
  auto& path = attach<WaypointFollower>(walker, "WaypointFollower");
  path.waypoints = {&end};
  path.speed = 600;  // metres per second of game time: 10 m in one frame
  path.loop = false;
  aim.lookAtTarget = &walker;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Vec3 before = walker.position();
    frame();
    ASSERT_GT((walker.position() - before).length(), 1.0f);
    EXPECT_TRUE(faces(lamp, walker.position()));
  }
}

}  // namespace nh
