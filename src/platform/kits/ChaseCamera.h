#pragma once

#include "platform/core/Registry.h"

namespace nh {

// The kit's chase camera rig: follows the truck at a distance behind and a height above it.
class ChaseCamera : public Component {
 public:
  float distance = 14;  // metres behind the truck
  float height = 6;     // metres above it

  static void describe(ClassBuilder<ChaseCamera>& c) {
    c.field("distance", &ChaseCamera::distance).field("height", &ChaseCamera::height);
  }
};

}  // namespace nh
