#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// Moves its object along a path of waypoints while enabled (walkers, cutscene props).
class WaypointFollower : public Behaviour {
 public:
  std::vector<SceneObject*> waypoints;
  float speed = 1.5f;  // metres per second of game time
  bool loop = true;

  void frame() override;
  int currentWaypoint() const { return next_; }

  static void describe(ClassBuilder<WaypointFollower>& c) {
    c.field("waypoints", &WaypointFollower::waypoints)
        .field("speed", &WaypointFollower::speed)
        .field("loop", &WaypointFollower::loop);
  }

 private:
  int next_ = 0;
};

}  // namespace nh
