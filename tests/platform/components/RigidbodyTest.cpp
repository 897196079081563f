#include <gtest/gtest.h>

#include "platform/components/Rigidbody.h"

namespace nh {
namespace {

// The drag law every physics backend applies after the forces of a step: v / (1 + drag x dt).
TEST(RigidbodyTest, DragLawDividesTheVelocityOnceAStep) {
  struct Case {
    const char* why;
    float drag;
    double seconds;
    float factor;  // of the velocity after one step
  } cases[] = {
      {"normal driving barely slows", 0.01f, 0.02, 1 / 1.0002f},
      {"pause holds the truck", 10, 0.02, 1 / 1.2f},
      {"hard stop at a fail volume", 20, 0.02, 1 / 1.4f},
      {"no drag keeps the velocity", 0, 0.02, 1},
      {"a negative drag is no drag, not a push", -5, 0.02, 1},
      {"a step of no time changes nothing", 20, 0, 1},
  };
  const Vec3 v{3, -4, 12};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Vec3 after = Rigidbody::dampedVelocity(v, c.drag, c.seconds);
    EXPECT_NEAR(after.x, v.x * c.factor, 1e-5);
    EXPECT_NEAR(after.y, v.y * c.factor, 1e-5);
    EXPECT_NEAR(after.z, v.z * c.factor, 1e-5);
  }
}

// A second of hard stop at 50 steps leaves (1/1.4)^50 of the speed: the truck stands.
TEST(RigidbodyTest, HardStopStopsATruckWithinASecond) {
  Vec3 v{0, 0, 25};  // 90 km/h
  for (int i = 0; i < 50; ++i) v = Rigidbody::dampedVelocity(v, 20, 0.02);
  EXPECT_LT(v.length() * 3.6f, 0.01f);
}

}  // namespace
}  // namespace nh
