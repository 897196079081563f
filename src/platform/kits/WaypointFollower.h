#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

class Rigidbody;

// Moves its object along a path of waypoints while enabled (walkers, cutscene props).
class WaypointFollower : public Behaviour {
 public:
  std::vector<SceneObject*> waypoints;
  float speed = 1.5f;  // metres per second of game time
  bool loop = true;

  // Its object's body, if any, is moved by this kit: kinematic in every physics world.
  void wake() override;
  void onDestroy() override;
  void frame() override;
  int currentWaypoint() const { return next_; }

  static void describe(ClassBuilder<WaypointFollower>& c) {
    c.field("waypoints", &WaypointFollower::waypoints)
        .field("speed", &WaypointFollower::speed)
        .field("loop", &WaypointFollower::loop)
        .check([](const WaypointFollower& w, const FaultReport& fault) {
          if (!(w.speed >= 0)) fault("speed", "must be 0 m/s or more");
          for (std::size_t i = 0; i < w.waypoints.size(); ++i) {
            if (!w.waypoints[i])
              fault("waypoints", "element " + std::to_string(i) + ": a waypoint cannot be null");
          }
        });
  }

 private:
  int next_ = 0;
  Rigidbody* body_ = nullptr;
};

}  // namespace nh
