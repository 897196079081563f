// What the player sees of the road and the rig from the chase camera rig's views, on the driving
// scenes' Bullet worlds, through the renderer's own view and projection at 1280 x 720: the road
// just ahead of the cab and the cab from the chase view, the bay from the high view in parking,
// and the cab's way, not the trailer's, in a tight turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "WorldProbes.h"
#include "backends/gl/Mat4.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection.h"
#include "frontend/LevelSelection_Parking.h"
#include "missions/GameManager.h"
#include "parking/GameManagerParking.h"
#include "platform/backend/PhysicsWorld.h"
#include "platform/components/Camera.h"
#include "platform/components/Collider.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/Rigidbody.h"
#include "platform/kits/ChaseCamera.h"
#include "platform/kits/VehicleController.h"
#include "platform/render/CameraDirector.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

constexpr int kFps = 50;
constexpr float kAspect = 1280.0f / 720.0f;  // the first-time player's window
constexpr float kNear = 0.3f, kFar = 280;    // metres, the renderer's near clip and a far one

// Where a world point falls in the picture: x and y from -1 to 1 (y up), and whether it lies in
// front of the camera.
struct OnScreen {
  float x = 0, y = 0;
  bool ahead = false;
  bool inside() const { return ahead && std::fabs(x) <= 1 && std::fabs(y) <= 1; }
};
OnScreen project(const CameraPose& pose, Vec3 p) {
  const Mat4 viewProj =
      Mat4::perspective(pose.fovY, kAspect, kNear, kFar) * Mat4::view(pose.position, pose.rotation);
  const auto c = viewProj.transform4(p);
  if (c[3] <= kNear) return {};
  return {c[0] / c[3], c[1] / c[3], true};
}

// Whether the sight line from the camera to `p` passes through a box (grown by nothing).
bool hiddenBy(const world_test::Box& b, Vec3 from, Vec3 p) {
  const Vec3 a = b.local(from), d = b.rotation.inverse().rotate(p - from);
  float enter = 0, leave = 0.999f;  // the point itself may lie on the box's face
  const std::array<float, 3> av{a.x, a.y, a.z}, dv{d.x, d.y, d.z}, hv{b.half.x, b.half.y, b.half.z};
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::fabs(dv[i]) < 1e-6f) {
      if (std::fabs(av[i]) > hv[i]) return false;
      continue;
    }
    const float t0 = (-hv[i] - av[i]) / dv[i], t1 = (hv[i] - av[i]) / dv[i];
    enter = std::max(enter, std::min(t0, t1));
    leave = std::min(leave, std::max(t0, t1));
  }
  return enter < leave;
}

std::vector<world_test::Box> solidBoxes(std::initializer_list<const SceneObject*> objects) {
  std::vector<world_test::Box> out;
  for (const SceneObject* o : objects) {
    for (const BoxCollider* b : o->getAll<BoxCollider>()) {
      if (!b->isTrigger) out.push_back(world_test::worldBox(*o, *b));
    }
  }
  return out;
}

// What stands in the way of a point: "" when it is in the picture and no box of `rig` hides it.
std::string seen(const CameraPose& pose, Vec3 p, const std::vector<world_test::Box>& rig) {
  const OnScreen s = project(pose, p);
  if (!s.inside()) {
    return s.ahead ? "off the picture at " + std::to_string(s.x) + ", " + std::to_string(s.y)
                   : "behind the camera";
  }
  for (const auto& b : rig) {
    if (hiddenBy(b, pose.position, p)) return "hidden by " + b.object->name() + "'s box";
  }
  return {};
}

class ChaseCameraViews : public GameFixture {
 protected:
  // Runs until the scene's driving controls show, then `seconds` more with the pedals up.
  void untilDriving(const SceneObject& ui, double seconds) {
    engine->setFrameRate(kFps);
    for (int i = 0; i < kFps * 60 && !ui.activeInHierarchy(); ++i) engine->runFrames(1);
    ASSERT_TRUE(ui.activeInHierarchy()) << "no controls within a minute";
    engine->runFrames(static_cast<int>(seconds * kFps));
  }
  // The director's pose after `seconds` of frames, long enough to settle where it eases to.
  CameraPose settle(double seconds = 3) {
    CameraPose pose;
    for (int i = 0; i < static_cast<int>(seconds * kFps); ++i) {
      engine->runFrames(1);
      pose = director.update(*engine, 1.0 / kFps);
    }
    return pose;
  }
  CameraDirector director;
};

// City level 1 from its hand-over, with the trailer hitched, on the open road: the chase view
// shows the road from 10 m ahead of the cab's front over the cab and the trailer, and the cab
// itself (its roof, its front corners), not hidden by the trailer. From the rig's 14 m and 6 m
// alone, the cab's box hid the road to 25 m ahead and the trailer's roof to 23 m.
TEST_F(ChaseCameraViews, TheChaseViewShowsTheRoadJustAheadOfTheCabAndTheCab) {
  prefs().setInt(keys::Modes, keys::kModeCity);
  LevelSelection::LevelNo = 0;
  Garage::_index = 0;
  load("scene_night");
  GameManager& game = *behaviour<GameManager>();
  ASSERT_NO_FATAL_FAILURE(untilDriving(*game.ui, 1));
  SceneObject& truck = *game.Player[0];
  SceneObject& trailer = *game.Trailer[0];
  // The main road north from z 0, straight: the rig put on the lane and let settle.
  engine->physics().teleport(truck, {3, 0.5f, 0}, Quat::identity());
  const CameraPose pose = settle();
  ASSERT_TRUE(pose.camera && pose.camera->object()->parent() == game.brexcam);
  ASSERT_NEAR(world_test::flatDistance(trailer.position(), truck.position()), 11, 0.5f);

  const auto rig = solidBoxes({&truck, &trailer});
  const world_test::Box cab = solidBoxes({&truck}).front();  // the cab's box comes first
  const Vec3 f = truck.forward();
  const float front = Vec3::dot(cab.centre - truck.position(), f) + cab.half.z;
  const Vec3 ground = truck.position() - Vec3::up() * ChaseCamera::kOriginOverRoad;
  for (float ahead : {10.0f, 20.0f, 40.0f}) {
    SCOPED_TRACE("the road " + std::to_string(ahead) + " m ahead of the cab");
    EXPECT_EQ(seen(pose, ground + f * (front + ahead), rig), "");
  }
  // The cab: the middle of its roof and its two front top corners, clear of the trailer.
  const Vec3 up = cab.rotation.rotate(Vec3::up()) * (cab.half.y - 0.01f);
  const Vec3 side = cab.rotation.rotate(Vec3::right()) * (cab.half.x - 0.01f);
  const Vec3 nose = cab.rotation.rotate(Vec3::forward()) * (cab.half.z - 0.01f);
  const auto others = solidBoxes({&trailer});
  for (const Vec3 p :
       {cab.centre + up, cab.centre + up + nose + side, cab.centre + up + nose - side}) {
    EXPECT_EQ(seen(pose, p, others), "") << "a point of the cab at " << p;
  }
  // The camera still stands behind the rig at the rig's distance, not over the cab.
  const Vec3 back = truck.position() - pose.position;
  EXPECT_NEAR(Vec3::dot(back, f), game.brexcam->get<ChaseCamera>()->distance, 0.5f);
}

// Up city level 1's main road at 40 km/h past its signals and buildings to the first corner:
// every frame the camera stays close behind the truck, never inside a static box.
TEST_F(ChaseCameraViews, AlongTheMainRoadTheCameraKeepsUpWithTheTruck) {
  prefs().setInt(keys::Modes, keys::kModeCity);
  LevelSelection::LevelNo = 0;
  Garage::_index = 0;
  load("scene_night");
  GameManager& game = *behaviour<GameManager>();
  ASSERT_NO_FATAL_FAILURE(untilDriving(*game.ui, 1));
  SceneObject& truck = *game.Player[0];
  engine->physics().teleport(truck, {3, 0.5f, 0}, Quat::identity());
  settle(1);
  std::vector<world_test::Box> statics;
  engine->activeScene()->forEachObject([&](SceneObject& o) {
    for (const BoxCollider* b : o.getAll<BoxCollider>()) {
      if (!b->isTrigger && !PhysicsWorld::owningBody(*b) && o.activeInHierarchy()) {
        statics.push_back(world_test::worldBox(o, *b));
      }
    }
  });
  // Put along the lane at 40 km/h frame by frame, as a drive past the traffic would take it.
  for (float z = 0; z < 320; z += 40 / 3.6f / kFps) {
    truck.setPosition({3, 0.5f, z});
    truck.setRotation(Quat::identity());
    engine->runFrames(1);
    const CameraPose pose = director.update(*engine, 1.0 / kFps);
    const float behind = distance(pose.position, truck.position());
    ASSERT_LT(behind, 20) << "the camera at " << pose.position << ", the truck at "
                          << truck.position();
    for (const auto& b : statics) {
      ASSERT_FALSE(b.contains(pose.position, {kNear, kNear, kNear}))
          << "the camera in " << b.object->path() << " at " << pose.position;
    }
  }
}

// A tight right turn at walking pace on city level 1's forecourt: with the trailer swung 40
// degrees and more off the cab, the view looks where the cab goes and keeps the cab in the
// middle third of the picture.
TEST_F(ChaseCameraViews, InATightTurnTheViewFollowsTheCab) {
  prefs().setInt(keys::Modes, keys::kModeCity);
  LevelSelection::LevelNo = 0;
  Garage::_index = 0;
  load("scene_night");
  GameManager& game = *behaviour<GameManager>();
  ASSERT_NO_FATAL_FAILURE(untilDriving(*game.ui, 1));
  SceneObject& truck = *game.Player[0];
  SceneObject& trailer = *game.Trailer[0];
  engine->physics().teleport(truck, {3, 0.5f, 0}, Quat::identity());
  settle(1);
  Input& in = engine->input();
  float worstSwing = 0;
  int checked = 0;
  for (int frame = 0; frame < kFps * 12; ++frame) {
    const float kmh = truck.get<VehicleController>()->speedKmh();
    in.setAxis("Vertical", std::clamp((12 - kmh) / 5, -1.0f, 1.0f));
    in.setAxis("Horizontal", frame > kFps ? 1.0f : 0.0f);
    engine->runFrames(1);
    const CameraPose pose = director.update(*engine, 1.0 / kFps);
    const float swing = std::fabs(std::remainder(
        world_test::heading(trailer.forward()) - world_test::heading(truck.forward()), 360.0f));
    worstSwing = std::max(worstSwing, swing);
    if (swing < 40) continue;
    ++checked;
    const Vec3 view = pose.rotation.rotate(Vec3::forward());
    const float off = std::fabs(
        std::remainder(world_test::heading(view) - world_test::heading(truck.forward()), 360.0f));
    ASSERT_LT(off, 20) << "looks " << off << " degrees off the cab's heading, trailer swung "
                       << swing;
    const OnScreen cab = project(pose, truck.position() + truck.rotation().rotate({0, 2.7f, 2.2f}));
    ASSERT_TRUE(cab.inside() && std::fabs(cab.x) < 1.0f / 3)
        << "the cab's roof at " << cab.x << ", " << cab.y << " with the trailer swung " << swing;
  }
  EXPECT_GT(checked, kFps) << "the trailer swung " << worstSwing << " degrees at most";
}

// Parking level 1 (straight up a coned lane into the bay): the high view, one press of the
// camera key, shows the four corners of the bay, on the way in and with the rig parked in it,
// where the trailer's roof covers it from the chase view.
TEST_F(ChaseCameraViews, TheHighViewShowsTheParkingBay) {
  LevelSelection_Parking::LevelNo = 0;
  Garage::_index = 0;
  load("scenenightParking");
  GameManagerParking& game = *behaviour<GameManagerParking>();
  ASSERT_NO_FATAL_FAILURE(untilDriving(*game.parking_UI, 1));
  SceneObject& truck = *game.Player[0];
  SceneObject* trailer = nullptr;
  for (const ConfigurableJoint* j : engine->active<ConfigurableJoint>()) {
    if (j->connectedBody == truck.get<Rigidbody>()) trailer = j->object();
  }
  ASSERT_NE(trailer, nullptr) << "no trailer hitched";
  ChaseCamera& rig = *game.brexcam->get<ChaseCamera>();
  rig.nextView();
  ASSERT_EQ(rig.view, ChaseCamera::View::High);
  // The bay: 20 m by 4.4 m about (0, 28), heading +z, on the lot's ground at y -0.5.
  const float y = -0.5f;
  const std::array<Vec3, 4> corners{{{-2.2f, y, 18}, {2.2f, y, 18}, {-2.2f, y, 38}, {2.2f, y, 38}}};
  struct Case {
    const char* what;
    float truckZ;  // the truck's origin, on the lane's line x 0, heading +z
  } cases[] = {
      {"the cab's front 6 m short of the bay", 8},
      {"in the bay, the cab's front 4 m short of the finish", 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine->physics().teleport(truck, {0, 0, c.truckZ}, Quat::identity());
    const CameraPose pose = settle();
    ASSERT_TRUE(pose.camera && pose.camera->object()->parent() == game.brexcam);
    const auto boxes = solidBoxes({&truck, trailer});
    for (const Vec3& p : corners) EXPECT_EQ(seen(pose, p, boxes), "") << "the corner at " << p;
  }
}

}  // namespace
}  // namespace nh
