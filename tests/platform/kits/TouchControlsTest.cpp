#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/kits/TouchControls.h"

namespace nh {
namespace {

// A finger on the wheel's rim, `degrees` clockwise from its right (the wheel's ±180° seam is at
// its left).
Vec2 onRim(const TouchControls& t, float degrees) {
  const float r = t.layout().wheel.radius * 0.8f;
  const float a = degrees * std::numbers::pi_v<float> / 180;
  return t.layout().wheel.centre + Vec2{r * std::cos(a), r * std::sin(a)};
}

// Turned anticlockwise from the top, past the left and on towards the bottom, the wheel crosses
// its seam and keeps turning left; it does not jump to full right lock.
TEST(TouchControls, TheWheelTurnsLeftAcrossItsSeam) {
  TouchControls t;
  t.fingerDown(1, onRim(t, -90));  // the top
  t.fingerMove(1, onRim(t, -135));
  t.fingerMove(1, onRim(t, -170));
  EXPECT_NEAR(t.wheelDegrees(), -80, 1e-3);
  t.fingerMove(1, onRim(t, 170));  // just past the seam
  EXPECT_NEAR(t.wheelDegrees(), -100, 1e-3);
  EXPECT_NEAR(t.steer(), -100 / TouchControls::kWheelLockDegrees, 1e-5);
  t.fingerMove(1, onRim(t, 120));  // on to full left lock, and beyond: held there
  EXPECT_FLOAT_EQ(t.steer(), -1);
}

}  // namespace
}  // namespace nh
