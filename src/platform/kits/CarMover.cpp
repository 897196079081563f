#include "platform/kits/CarMover.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace nh {

void CarMover::move(float accelerate, float footBrake, float handBrake, float steering) {
  lastAccelerate = std::clamp(accelerate, -1.0f, 1.0f);
  lastFootBrake = std::clamp(footBrake, -1.0f, 1.0f);
  lastHandBrake = std::clamp(handBrake, 0.0f, 1.0f);
  lastSteering = std::clamp(steering, -1.0f, 1.0f);
  ++moves;
}

void CarMover::physicsStep() {
  const auto dt = static_cast<float>(time().fixedDeltaTime);
  // Positive input drives forward; negative input brakes first, then reverses.
  speed += lastAccelerate * acceleration * dt;
  if (lastHandBrake > 0) speed *= 1.0f - std::min(1.0f, lastHandBrake * 4 * dt);
  speed = std::clamp(speed, -maxSpeed / 3, maxSpeed);
  float turn = lastSteering * turnRate * dt * std::clamp(speed / 5, -1.0f, 1.0f);
  object()->rotateLocal(Vec3::up(), turn);
  object()->setPosition(object()->position() + object()->forward() * (speed * dt));
}

}  // namespace nh
