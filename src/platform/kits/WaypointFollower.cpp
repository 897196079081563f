/*
 * Moves an object along its waypoints at constant speed by setting its transform each frame, and
 * marks its body as moved by the kit from wake until destruction.
 */
#include "platform/kits/WaypointFollower.h"

#include "platform/components/Rigidbody.h"
#include "platform/core/Engine.h"

namespace nh {

void WaypointFollower::wake() {
  body_ = object()->get<Rigidbody>();
  if (body_) body_->movedByKit = true;
}

void WaypointFollower::onDestroy() {
  if (body_) body_->movedByKit = false;
  body_ = nullptr;
}

void WaypointFollower::frame() {
  if (waypoints.empty()) return;
  auto step = speed * static_cast<float>(time().deltaTime);
  // Walk as many waypoints as this frame's distance covers.
  for (std::size_t guard = 0; guard <= waypoints.size() && step > 0; ++guard) {
    if (next_ >= static_cast<int>(waypoints.size())) {
      if (!loop) return;
      next_ = 0;
    }
    SceneObject* target = waypoints[static_cast<std::size_t>(next_)];
    // A null waypoint halts the walk; it is tried again next frame.
    if (!target) return;
    Vec3 here = object()->position();
    Vec3 to = target->position() - here;
    float dist = to.length();
    // With 0.15 m to go and a waypoint 0.05 m away, it lands there and spends 0.10 m towards the
    // next. Coinciding waypoints use up no distance, so only the guard ends that loop.
    if (dist <= step) {
      object()->setPosition(target->position());
      step -= dist;
      ++next_;
    } else {
      Vec3 dir = to / dist;
      object()->setPosition(here + dir * step);
      object()->setRotation(Quat::lookRotation(dir, Vec3::up()));
      step = 0;
    }
  }
}

}  // namespace nh
