// The chase camera over a rig standing on a slope: it keeps its clearance over the roof, measured
// square to the roof, however the rig is pitched, rolled and turned.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/kits/ChaseCamera.h"

namespace nh {
namespace {

// A box van: one solid box 2.5 m wide, 3 m high and 8 m long, its floor 0.5 m over the origin.
constexpr const char* kVan = R"({"objects": [
  {"name": "Van", "components": [{"type": "Rigidbody"},
    {"type": "BoxCollider", "center": [0, 2, -1], "size": [2.5, 3, 8]}]}
]})";

class ChaseCameraSlopeTest : public enginetest::EngineFixture {
 protected:
  void SetUp() override { run(kVan); }
};

TEST_F(ChaseCameraSlopeTest, TheCameraKeepsItsClearanceOverTheRoofOfARigOnASlope) {
  struct Row {
    const char* what;
    Vec3 euler;  // degrees: pitch, heading, roll
    Vec3 local;  // where the camera would stand, in the van's own frame, metres from its origin
  };
  const Row rows[] = {
      {"nose up a 15 degree hill, over the middle of the roof", {-15, 0, 0}, {0, 2.5f, -1}},
      {"nose down a hill, over the tail", {12, 0, 0}, {0, 1.5f, -4}},
      {"across a 12 degree side slope, over the high edge", {0, 0, 12}, {1, 3, 0}},
      {"up a hill, turned and rolled", {-15, 40, 8}, {-0.8f, 0.5f, -3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SceneObject& van = at("/Van");
    const Quat q = Quat::fromEuler(row.euler);
    van.setRotation(q);
    const std::vector<ChaseCamera::Box> rig = ChaseCamera::rigBoxes(van, *engine);
    ASSERT_EQ(rig.size(), 1u);
    const Vec3 wanted = van.position() + q.rotate(row.local);
    const Vec3 p = ChaseCamera::clearOf(wanted, rig);
    // It rises straight up, to the clearance over the roof and no higher.
    EXPECT_NEAR(p.x, wanted.x, 1e-4);
    EXPECT_NEAR(p.z, wanted.z, 1e-4);
    const Vec3 l = q.inverse().rotate(p - rig[0].centre);
    EXPECT_NEAR(l.y - rig[0].half.y, ChaseCamera::kRoofClearance, 1e-3) << "over the roof";
  }
}

}  // namespace
}  // namespace nh
