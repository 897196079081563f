#include "behaviours/TouchCameraRotation.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace nh {

namespace {
constexpr float kIdleTurn = 0.5f;   // the turn amount coasting settles at
constexpr float kEaseStep = 0.05f;  // change of the turn amount per coasting frame
constexpr float kTurnDivisor = 10;  // a tenth of the turn amount is turned per frame, degrees
}  // namespace

void TouchCameraRotation::turn(float degrees) {
  object()->rotateLocal(Vec3::up(), degrees);
}

void TouchCameraRotation::frame() {
  const Input& input = engine().input();
  if (input.pointerPressedThisFrame()) {
    // A new touch stops the turn; the drag takes over from the next frame.
    f_difX = 0;
    return;
  }
  if (!input.pointerHeld()) {
    // The two steps cancel for a turn amount from 0.5 up to 0.55, which is the idle turn.
    if (f_difX > kIdleTurn) f_difX -= kEaseStep;
    if (f_difX < kIdleTurn) f_difX += kEaseStep;
    turn(f_difX * static_cast<float>(i_direction) / kTurnDivisor);
    return;
  }
  const float a = input.axis("Mouse X");
  f_difX = std::fabs(f_lastX - a);
  if (f_lastX < a) {
    i_direction = -1;
    turn(f_difX / -kTurnDivisor);
  }
  if (f_lastX > a) {
    i_direction = 1;
    turn(f_difX / kTurnDivisor);
  }
  f_lastX = -a;
}

}  // namespace nh
