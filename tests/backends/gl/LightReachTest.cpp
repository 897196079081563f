// Which lights reach a box: a light left out makes a lit surface go dark in the picture, a light
// let in costs every pixel of the draw.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "backends/gl/LightReach.h"

namespace nh {
namespace {

// A road piece 20 m long (along Z) and 12 m wide, 0.1 m thick, centred on the origin.
const LightReach::Box kRoad{{0, 0, 0}, {Vec3{6, 0, 0}, Vec3{0, 0.05f, 0}, Vec3{0, 0, 10}}};

// The same piece turned 90 degrees about Y and stretched twice along its length.
const LightReach::Box kTurned{{0, 0, 0}, {Vec3{0, 0, 6}, Vec3{0, 0.05f, 0}, Vec3{20, 0, 0}}};

TEST(LightReachTest, LampsReachBoxesWithinTheirRangeOfTheNearestPoint) {
  struct Case {
    LightReach::Box box;
    Vec3 lamp;
    bool reaches;
    const char* why;
  };
  const Case cases[] = {
      {kRoad, {0, 7, 0}, true, "straight over the middle, 7 m up"},
      {kRoad, {7, 7, 9}, true, "over the kerb by a corner: 7.0 m"},
      {kRoad, {0, 0, 31}, true, "21 m beyond the end, on its line"},
      {kRoad, {0, 0, 33}, false, "23 m beyond the end, which its bounding sphere (11.7 m) reached"},
      {kRoad, {30, 7, 0}, false, "beside the road, 24 m off its edge and 7 m up"},
      {kRoad, {16, 20, 12}, false, "off a corner: 10, 20 and 2 m away, 22.4 m"},
      {kTurned, {0, 0, 27}, true, "the turned piece is 6 m wide along Z: 21 m off its side"},
      {kTurned, {41, 0, 0}, true, "and 20 m long along X: 21 m past its end"},
      {kTurned, {0, 0, 29}, false, "23 m off the side of the turned piece"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LightReach::lamp(c.box, c.lamp, 22), c.reaches) << c.why;
  }
  EXPECT_FLOAT_EQ(LightReach::distance(kRoad, {0, 0, 0}), 0) << "inside";
  EXPECT_NEAR(LightReach::distance(kRoad, {9, 4.05f, 0}), 5, 1e-4) << "3 m out and 4 m over";
}

TEST(LightReachTest, SpotsReachWhatTheirConeCanTouch) {
  // A headlight 1 m up at the origin, aimed along +Z and a little down, 24-degree cone, 70 m.
  const Vec3 ahead = Vec3{0, -0.12f, 1}.normalized();
  const LightReach::Spot lamp{
      {0, 1, 0}, ahead, 70, std::cos(24.0f * std::numbers::pi_v<float> / 180.0f)};
  auto piece = [](Vec3 centre) {
    return LightReach::Box{centre, {Vec3{6, 0, 0}, Vec3{0, 0.05f, 0}, Vec3{0, 0, 10}}};
  };
  struct Case {
    LightReach::Box box;
    bool reaches;
    const char* why;
  };
  const Case cases[] = {
      {piece({0, 0, 5}), true, "the road the apex stands on"},
      {piece({0, 0, 40}), true, "the road 30 to 50 m ahead"},
      {piece({0, 0, 75}), true, "65 to 85 m ahead: its near end is in range"},
      {piece({0, 0, 85}), false, "75 to 95 m ahead: out of range"},
      {piece({0, 0, -15}), false, "behind the light"},
      {piece({40, 0, 20}), false, "34 m to the side 10 to 30 m ahead: outside the cone"},
      {piece({14, 0, 30}), true, "8 to 20 m to the side 20 to 40 m ahead: the cone's edge"},
      {piece({0, 30, 40}), false, "30 m up, over the cone"},
      {LightReach::Box{{0, 1, 0.5f}, {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}}, true,
       "a box round the apex itself"},
  };
  for (const Case& c : cases) EXPECT_EQ(LightReach::spot(c.box, lamp), c.reaches) << c.why;

  // Straight up or down has no "across" from the up axis; the test must still work.
  const LightReach::Spot down{{0, 10, 0}, {0, -1, 0}, 20, std::cos(0.4f)};
  EXPECT_TRUE(LightReach::spot(piece({0, 0, 0}), down)) << "the road under a down light";
  EXPECT_FALSE(LightReach::spot(piece({0, 0, 40}), down)) << "road 30 m off to the side";
}

}  // namespace
}  // namespace nh
