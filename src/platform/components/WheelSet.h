#pragma once

#include <vector>

#include "platform/core/Registry.h"

namespace nh {

// Unpowered raycast wheels under a body (a trailer's axles). A truck's wheels come from its model
// in the truck table instead.
class WheelSet : public Component {
 public:
  // Hub points, local metres: where each wheel's suspension is fixed to the body.
  std::vector<Vec3> wheels;
  float radius = 0.5f;           // metres
  float suspensionRest = 0.35f;  // metres, unloaded
  float stiffness = 30;          // per unit of the body's mass
  float grip = 1.2f;             // friction slip

  static void describe(ClassBuilder<WheelSet>& c) {
    c.field("wheels", &WheelSet::wheels)
        .field("radius", &WheelSet::radius)
        .field("suspensionRest", &WheelSet::suspensionRest)
        .field("stiffness", &WheelSet::stiffness)
        .field("grip", &WheelSet::grip)
        .check([](const WheelSet& w, const FaultReport& fault) {
          if (w.wheels.empty()) fault("wheels", "needs at least one wheel");
          if (!(w.radius > 0)) fault("radius", "must be above 0 m");
          if (!(w.suspensionRest > 0)) fault("suspensionRest", "must be above 0 m");
          if (!(w.stiffness > 0)) fault("stiffness", "must be above 0");
          if (!(w.grip >= 0)) fault("grip", "must be 0 or more");
        });
  }
};

}  // namespace nh
