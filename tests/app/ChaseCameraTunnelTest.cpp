// The chase camera through the city's two tunnels with a 12 m trailer hitched, on the mission
// scene's Bullet world: the tunnel setting brings it in and down without putting it inside the
// rig or into the deck, and leaving gives back the open-road place smoothly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "GameFixture.h"
#include "WorldProbes.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection.h"
#include "missions/GameManager.h"
#include "platform/components/Camera.h"
#include "platform/components/Collider.h"
#include "platform/kits/ChaseCamera.h"
#include "platform/kits/VehicleController.h"
#include "platform/render/CameraDirector.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

constexpr int kFps = 50;
constexpr float kNearClip = 0.3f;  // metres: the renderer's, what must stay out of a box

// A tunnel driven through: the level whose route takes it, the lane, the way (+1 north, -1
// south), where the rig is put and where it stops (z, metres), where it is settled under the deck
// (z from-to), and the deck as the city streets draw it (x and z extents, its underside over the
// road).
struct Tunnel {
  const char* what;
  int level;
  float laneX, way, startZ, stopZ, settledZ0, settledZ1;
  float deckX0, deckX1, deckZ0, deckZ1, deckUnderside;
};
void PrintTo(const Tunnel& t, std::ostream* os) {
  *os << t.what;
}
const Tunnel kTunnels[] = {
    // City level index 3 up the main road: "Tunnel0" from z 125 to 175; 55 m on past it.
    {"the underpass, north", 3, 3, 1, 95, 230, 150, 165, -35, 35, 145, 155, 6.9f},
    // City level index 6 down the quarry road: "Tunnel0" from z -10 to -70, the deck longer and
    // to its south end, so the open-road place comes back still under the deck; stopped before
    // the warehouse turn.
    {"the quarry tunnel, south", 6, -223, -1, 20, -85, -50, -30, -228.5f, -211.5f, -60, -20, 7},
};

class ChaseCameraTunnel : public GameFixture, public ::testing::WithParamInterface<Tunnel> {};

// From the level's controls, the rig is put on the road 30 m before the tunnel's volume, driven
// through at 30 km/h and stopped past it; every frame the camera that renders is the chase
// camera's, and it is checked against the rig's boxes as they stand and the deck.
TEST_P(ChaseCameraTunnel, TheCameraStaysOutOfTheRigAndUnderTheDeck) {
  const Tunnel t = GetParam();
  prefs().setInt(keys::Modes, 1);
  LevelSelection::LevelNo = t.level;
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

  // Turned to the way (the trailer comes along on the hitch) and put on the lane.
  engine.physics().teleport(truck, {t.laneX, 0.5f, t.startZ},
                            Quat::fromEuler(0, t.way > 0 ? 0 : 180, 0));
  engine.runFrames(kFps);  // the rig settles on its wheels
  ASSERT_NEAR(world_test::flatDistance(trailer.position(), truck.position()), 11, 0.5f);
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
  float settledHeight = 0;  // metres over the truck, the most while settled under the deck
  float worstStep = 0;      // metres the camera moved in a frame beyond what the truck moved
  Vec3 lastCamera, lastTruck;
  int frame = 0;
  // Straight along the lane at 30 km/h to the stop, then to rest for 2 s.
  int stopped = 0;
  for (; stopped < 2 * kFps && frame < kFps * 40; ++frame) {
    const float along = truck.position().z * t.way;       // metres along the way
    const float want = along < t.stopZ * t.way ? 30 : 0;  // km/h
    const float kmh = truck.get<VehicleController>()->speedKmh();
    const Vec3 aim = Vec3{t.laneX, 0, truck.position().z + 12 * t.way} - truck.position();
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
    if (cam.x > t.deckX0 && cam.x < t.deckX1 && cam.z > t.deckZ0 && cam.z < t.deckZ1) {
      ASSERT_LT(cam.y + kNearClip, t.deckUnderside) << "in the deck at z " << cam.z;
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
    const float z = truck.position().z;
    if (z > std::min(t.settledZ0, t.settledZ1) && z < std::max(t.settledZ0, t.settledZ1)) {
      const Vec3 back = truck.position() - cam;
      EXPECT_LT(std::hypot(back.x, back.z), 11) << "not closer at z " << z;
      settledHeight = std::max(settledHeight, cam.y - truck.position().y);
    }
  }
  ASSERT_EQ(stopped, 2 * kFps) << "the drive stalled at z " << truck.position().z;
  EXPECT_TRUE(inTunnel && leftTunnel) << "the tunnel setting never came and went";
  // Eased, not cut: a cut between the two places is a 7.6 m jump.
  EXPECT_LT(worstStep, 1.5f);
  // At rest for 2 s: the open-road place again, 14 m behind and at least 6 m up (higher where
  // the road just ahead of the cab needs it: ChaseCameraViewsTest); under the deck it was lower.
  const Vec3 back = truck.position() - lastCamera;
  EXPECT_NEAR(std::hypot(back.x, back.z), 14, 0.5f);
  const float openRoad = lastCamera.y - truck.position().y;
  EXPECT_GT(openRoad, 6 - 0.3f);
  EXPECT_LT(settledHeight, openRoad - 2) << "not lower under the deck";
}

INSTANTIATE_TEST_SUITE_P(BothTunnels, ChaseCameraTunnel, ::testing::ValuesIn(kTunnels),
                         [](const auto& info) {
                           return info.param.way > 0 ? "UnderpassNorth" : "QuarryTunnelSouth";
                         });

}  // namespace
}  // namespace nh
