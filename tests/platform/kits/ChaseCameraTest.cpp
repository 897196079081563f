// Where the chase camera stands: the rig's distance and height from the truck, lifted clear of
// the truck and its hitched trailers.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/kits/ChaseCamera.h"

namespace nh {
namespace {

// A truck with the cab and low frame of the driving scenes' trucks and a 12 m box trailer
// hitched 11 m behind it, both facing +z; a second trailer stands coupled behind the first
// (off unless a case couples it) and a loose one lies across the way behind the rig.
constexpr const char* kRig = R"({"objects": [
  {"name": "Truck", "position": [0, 0.5, 0], "components": [{"type": "Rigidbody"},
    {"type": "BoxCollider", "center": [0, 1.5, 2.2], "size": [2.4, 2.4, 3.4]},
    {"type": "BoxCollider", "center": [0, 0.45, -0.9], "size": [2.2, 0.5, 4.0]},
    {"type": "BoxCollider", "isTrigger": true, "center": [0, 3, -7], "size": [4, 6, 20]}]},
  {"name": "Trailer", "position": [0, 0.5, -11], "components": [{"type": "Rigidbody"},
    {"type": "BoxCollider", "center": [0, 2.3, 4.0], "size": [2.5, 2.8, 12]},
    {"type": "ConfigurableJoint", "connectedBody": "/Truck", "anchor": [0, 1, 9.4],
     "connectedAnchor": [0, 1, -1.6]}]},
  {"name": "Second", "position": [0, 0.5, -25], "active": false, "components": [{"type": "Rigidbody"},
    {"type": "BoxCollider", "center": [0, 2.3, 4.0], "size": [2.5, 2.8, 12]},
    {"type": "ConfigurableJoint", "connectedBody": "/Trailer", "anchor": [0, 1, 9.4],
     "connectedAnchor": [0, 1, -1.6]}]},
  {"name": "Loose", "position": [0, 0.5, -40], "components": [{"type": "Rigidbody"},
    {"type": "BoxCollider", "center": [0, 2.3, 0], "size": [12, 2.8, 2.5]},
    {"type": "ConfigurableJoint"}]},
  {"name": "Rig", "components": [{"type": "ChaseCamera"}]}
]})";

class ChaseCameraTest : public enginetest::EngineFixture {
 protected:
  void SetUp() override { run(kRig); }
  ChaseCamera& rig() { return *at("/Rig").get<ChaseCamera>(); }
  std::vector<ChaseCamera::Box> boxes() { return ChaseCamera::rigBoxes(at("/Truck"), *engine); }
  Vec3 place() { return rig().place(at("/Truck"), Vec3::forward(), boxes()); }

  // Metres `p` lies above the top of the nearest box it is over (negative: inside or under
  // one); a large number when it is over none.
  static float overRoof(Vec3 p, const std::vector<ChaseCamera::Box>& boxes) {
    float least = 1e9f;
    for (const auto& b : boxes) {
      const Vec3 l = b.rotation.inverse().rotate(p - b.centre);
      if (std::fabs(l.x) <= b.half.x && std::fabs(l.z) <= b.half.z) {
        least = std::min(least, l.y - b.half.y);
      }
    }
    return least;
  }
};

// The rig is the truck's solid boxes and those of the trailers coupled to it, chained; not its
// triggers, nor a trailer that stands loose behind it.
TEST_F(ChaseCameraTest, TheRigIsTheTruckAndTheTrailersHitchedToIt) {
  EXPECT_EQ(boxes().size(), 3u);  // cab, frame, trailer
  at("/Second").setActive(true);
  const auto chained = boxes();
  ASSERT_EQ(chained.size(), 4u);
  EXPECT_NEAR(chained[3].centre.z, -21, 1e-4);  // the second trailer's box, 25 m back + 4
  at("/Trailer").get<ConfigurableJoint>()->connectedBody = nullptr;  // uncoupled
  EXPECT_EQ(boxes().size(), 2u) << "nor what hangs on an uncoupled trailer";
}

// The design's figures stand wherever they leave the camera clear of the rig; where they would
// put it in the trailer's box, it rides 1 m over the roof, still lower and closer than from the
// open-road figures.
TEST_F(ChaseCameraTest, TheCameraRisesOverTheTrailerOnlyWhereItWouldBeInsideIt) {
  struct Case {
    const char* what;
    float distance, height;
    bool coupled;
    float y;  // metres, where the camera stands (x 0, z -distance)
  };
  const Case cases[] = {
      {"open road: 6 m up, clear over the trailer's tail", 14, 6, true, 6.5f},
      {"tunnel, trailer hitched: over its roof (4.2 m) by 1 m", 7, 1.5f, true, 5.2f},
      {"tunnel, no trailer hitched: the figures as they are", 7, 1.5f, false, 2.0f},
      {"close behind the cab, no trailer: 1 m over the truck's own frame (1.2 m)", 2.5f, 1.5f,
       false, 2.2f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    at("/Trailer").get<ConfigurableJoint>()->connectedBody =
        c.coupled ? at("/Truck").get<Rigidbody>() : nullptr;
    rig().distance = c.distance;
    rig().height = c.height;
    const Vec3 p = place();
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.z, -c.distance, 1e-4);
    EXPECT_NEAR(p.y, c.y, 1e-4);
    EXPECT_GE(overRoof(p, boxes()), 0) << "inside a box of the rig";
  }
}

// A trailer swung out in a turn, tipped on a slope, or both: however it lies, the tunnel camera
// is never inside it, and as the trailer swings a degree at a time the camera moves smoothly
// (no jump as the roof slides out from under it).
TEST_F(ChaseCameraTest, ASwingingTrailerLiftsTheCameraSmoothly) {
  rig().distance = 7;
  rig().height = 1.5f;
  SceneObject& trailer = at("/Trailer");
  const Vec3 kingpin{0, 1.5f, -1.6f};  // world, on the truck
  for (float pitch : {0.0f, 6.0f}) {
    std::optional<Vec3> last;
    float biggestStep = 0;
    for (int yaw = -80; yaw <= 80; ++yaw) {
      // Turned about the kingpin, as the hitch turns it.
      const Quat q = Quat::fromEuler(pitch, static_cast<float>(yaw), 0);
      trailer.setRotation(q);
      trailer.setPosition(kingpin - q.rotate(Vec3{0, 1, 9.4f}));
      const Vec3 p = place();
      EXPECT_GE(overRoof(p, boxes()), 0) << "yaw " << yaw << " pitch " << pitch;
      if (last) biggestStep = std::max(biggestStep, Vec3::distance(p, *last));
      last = p;
    }
    // A degree of swing moves the trailer's side about 0.1 m under the camera (5.4 m from the
    // kingpin); with the lift's taper of 2 m a metre the camera moves at most about 0.2 m. A
    // lift that switched on and off would jump 3 m.
    EXPECT_LT(biggestStep, 0.4f) << "pitch " << pitch;
  }
}

}  // namespace
}  // namespace nh
