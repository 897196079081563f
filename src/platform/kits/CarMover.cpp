#include "platform/kits/CarMover.h"

#include <algorithm>
#include <cmath>

#include "platform/components/Rigidbody.h"
#include "platform/core/Engine.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/WaypointFollower.h"

namespace nh {

namespace {
constexpr float kHalfLane = 2.5f;    // metres either side of the car's path it watches
constexpr float kStandOff = 5;       // metres: stops this far behind an obstacle (centre to centre)
constexpr float kWaypointReach = 3;  // metres: a waypoint this near counts as passed
constexpr float kDegrees = 180 / 3.14159265f;
}  // namespace

void CarMover::move(float accelerate, float footBrake, float handBrake, float steering) {
  lastAccelerate = std::clamp(accelerate, -1.0f, 1.0f);
  lastFootBrake = std::clamp(footBrake, -1.0f, 1.0f);
  lastHandBrake = std::clamp(handBrake, 0.0f, 1.0f);
  lastSteering = std::clamp(steering, -1.0f, 1.0f);
  ++moves;
}

void CarMover::wake() {
  body_ = object()->get<Rigidbody>();
  // The mover places the car itself: its body is kinematic in every physics world.
  if (body_) body_->movedByKit = true;
}

void CarMover::onDestroy() {
  if (body_) body_->movedByKit = false;
  body_ = nullptr;
}

bool CarMover::frozen() const {
  return body_ && body_->isKinematic;
}

float CarMover::clearAhead() const {
  const Vec3 here = object()->position();
  const Vec3 fwd = object()->forward();
  const Vec3 right = Vec3::cross(Vec3::up(), fwd);
  float nearest = lookAhead;
  // The nearest is a minimum, so the order the three kinds are looked at in changes nothing.
  const auto look = [&](const Behaviour* b) {
    if (b == this || !b->object() || b->object() == object() || !b->object()->activeInHierarchy())
      return;
    const Vec3 rel = b->object()->position() - here;
    const float along = Vec3::dot(rel, fwd);
    if (along <= 0 || along >= nearest || std::fabs(rel.y) > 4) return;
    if (std::fabs(Vec3::dot(rel, right)) < kHalfLane) nearest = along;
  };
  // The engine's kept lists, not a cast of every behaviour of the scene per car and step.
  for (const Behaviour* b : engine().live<VehicleController>()) look(b);
  for (const Behaviour* b : engine().live<CarMover>()) look(b);
  for (const Behaviour* b : engine().live<WaypointFollower>()) look(b);
  return nearest;
}

void CarMover::followLane(float dt) {
  if (next_ >= static_cast<int>(lane.size())) {
    if (!loop) return;
    next_ = 0;
  }
  SceneObject* target = lane[static_cast<std::size_t>(next_)];
  if (!target) return;
  Vec3 to = target->position() - object()->position();
  to.y = 0;
  if (to.length() < kWaypointReach) {
    ++next_;
    return;
  }
  // Turn toward the waypoint, no faster than the car can at this speed.
  const Vec3 fwd = object()->forward();
  const float heading = std::atan2(fwd.x, fwd.z) * kDegrees;
  const float wanted = std::atan2(to.x, to.z) * kDegrees;
  float turn = std::remainder(wanted - heading, 360.0f);
  const float most = turnRate * dt * std::clamp(std::fabs(speed) / 5, 0.0f, 1.0f) * 2;
  turn = std::clamp(turn, -most, most);
  object()->rotateLocal(Vec3::up(), turn);
}

void CarMover::physicsStep() {
  const auto dt = static_cast<float>(time().fixedDeltaTime);
  // Positive input drives forward; negative input brakes first, then reverses.
  speed += lastAccelerate * acceleration * dt;
  if (lastHandBrake > 0) speed *= 1.0f - std::min(1.0f, lastHandBrake * 4 * dt);
  speed = std::clamp(speed, -maxSpeed / 3, maxSpeed);
  if (frozen()) {
    speed = 0;
    return;
  }
  if (speed > 0) {
    // Slow to a stop behind whatever stands on the lane ahead.
    const float room = clearAhead() - kStandOff;
    speed = room < 0.5f ? 0.0f : std::min(speed, room * 1.5f);
  }
  if (lane.empty()) {
    float turn = lastSteering * turnRate * dt * std::clamp(speed / 5, -1.0f, 1.0f);
    object()->rotateLocal(Vec3::up(), turn);
  } else {
    followLane(dt);
  }
  object()->setPosition(object()->position() + object()->forward() * (speed * dt));
}

}  // namespace nh
