// The chase camera through the main road's underpass with a 12 m trailer hitched, on the mission
// scene's Bullet world: the tunnel setting brings it in and down without putting it inside the
// rig or into the deck, and leaving gives back the open-road place smoothly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "GameFixture.h"
#include "WorldProbes.h"
#include "backends/gl/CameraDirector.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection.h"
#include "missions/GameManager.h"
#include "platform/components/Camera.h"
#include "platform/components/Collider.h"
#include "platform/kits/ChaseCamera.h"
#include "platform/kits/VehicleController.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

constexpr int kFps = 50;
constexpr float kLaneX = 3;  // metres: the northbound lane of the main road (x 0)
// The underpass deck as the city streets draw it: 70 m wide, 10 m along the road, its underside
// 6.9 m over the road.
constexpr float kDeckUnderside = 6.9f, kDeckHalfX = 35, kDeckZ0 = 145, kDeckZ1 = 155;
constexpr float kNearClip = 0.3f;  // metres: the renderer's, what must stay out of a box

using ChaseCameraTunnel = GameFixture;

// City level index 3 drives up the main road through the underpass (its "Tunnel0" volume runs
// from z 125 to 175). From the controls, the rig is put on the road 30 m before the volume,
// driven north at 30 km/h to 55 m past it and stopped; every frame the camera that renders is
// the chase camera's, and it is checked against the rig's boxes as they stand and the deck.
TEST_F(ChaseCameraTunnel, ThroughTheUnderpassTheCameraStaysOutOfTheRigAndUnderTheDeck) {
  prefs().setInt(keys::Modes, 1);
  LevelSelection::LevelNo = 3;
  Garage::_index = 0;
  load("scene_night");
  engine->setFrameRate(kFps);
  Engine& engine = *this->engine;
  GameManager& game = *engine.findBehaviour<GameManager>();
  SceneObject& truck = *game.Player[0];
  SceneObject& trailer = *game.Trailer[0];
  const ChaseCamera& settings = *game.brexcam->get<ChaseCamera>();
  for (int i = 0; i < kFps * 30 && !game.ui->activeInHierarchy(); ++i) engine.runFrames(1);
  ASSERT_TRUE(game.ui->activeInHierarchy()) << "no controls within 30 s";

  engine.physics().teleport(truck, {kLaneX, 0.5f, 95}, truck.rotation());
  engine.runFrames(kFps);  // the rig settles on its wheels
  CameraDirector director;
  Input& in = engine.input();
  const auto rigBoxes = [&] {
    std::vector<world_test::Box> out;
    for (const SceneObject* o : {&truck, &trailer}) {
      for (const BoxCollider* b : o->getAll<BoxCollider>()) {
        if (!b->isTrigger) out.push_back(world_test::worldBox(*o, *b));
      }
    }
    return out;
  };

  bool inTunnel = false, leftTunnel = false;
  float worstStep = 0;  // metres the camera moved in a frame beyond what the truck moved
  Vec3 lastCamera, lastTruck;
  int frame = 0;
  // Straight up the lane at 30 km/h to z 230, then to a stop.
  int stopped = 0;
  for (; stopped < 2 * kFps && frame < kFps * 40; ++frame) {
    const float want = truck.position().z < 230 ? 30 : 0;  // km/h
    const float kmh = truck.get<VehicleController>()->speedKmh();
    const Vec3 aim = Vec3{kLaneX, 0, truck.position().z + 12} - truck.position();
    const float off =
        std::remainder(world_test::heading(aim) - world_test::heading(truck.forward()), 360.0f);
    in.setAxis("Horizontal", std::clamp(off / 15, -1.0f, 1.0f));
    in.setAxis("Vertical", std::clamp((want - kmh) / 5, -1.0f, 1.0f));
    if (want == 0 && kmh < 0.5f) ++stopped;
    engine.runFrames(1);
    const CameraPose pose = director.update(engine, 1.0 / kFps);
    ASSERT_TRUE(pose.camera && pose.camera->object()->parent() == game.brexcam)
        << "not the chase camera at z " << truck.position().z;
    const Vec3 cam = pose.position;
    for (const auto& box : rigBoxes()) {
      ASSERT_FALSE(box.contains(cam, Vec3{kNearClip, kNearClip, kNearClip}))
          << "the camera is in " << box.object->name() << "'s box with the truck at z "
          << truck.position().z << " (camera " << cam << ")";
    }
    if (std::fabs(cam.x) < kDeckHalfX && cam.z > kDeckZ0 && cam.z < kDeckZ1) {
      ASSERT_LT(cam.y + kNearClip, kDeckUnderside) << "in the deck at z " << cam.z;
    }
    inTunnel = inTunnel || settings.distance == 7;
    leftTunnel = leftTunnel || (inTunnel && settings.distance == 14);
    if (frame > 0) {
      worstStep = std::max(
          worstStep, Vec3::distance(cam, lastCamera) - Vec3::distance(truck.position(), lastTruck));
    }
    lastCamera = cam;
    lastTruck = truck.position();
    // Settled in the tunnel, with the deck overhead: lower and closer than on the open road.
    if (truck.position().z > 150 && truck.position().z < 165) {
      const Vec3 back = truck.position() - cam;
      EXPECT_LT(std::hypot(back.x, back.z), 11) << "not closer at z " << truck.position().z;
      EXPECT_LT(cam.y - truck.position().y, 5.0f) << "not lower at z " << truck.position().z;
    }
  }
  ASSERT_EQ(stopped, 2 * kFps) << "the drive stalled at z " << truck.position().z;
  EXPECT_TRUE(inTunnel && leftTunnel) << "the tunnel setting never came and went";
  // Eased, not cut: a cut between the two places is a 7.6 m jump.
  EXPECT_LT(worstStep, 1.5f);
  // At rest for 2 s: the open-road place again, 14 m behind and 6 m up.
  const Vec3 back = truck.position() - lastCamera;
  EXPECT_NEAR(std::hypot(back.x, back.z), 14, 0.5f);
  EXPECT_NEAR(lastCamera.y - truck.position().y, 6, 0.3f);
}

}  // namespace
}  // namespace nh
