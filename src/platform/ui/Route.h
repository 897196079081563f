#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace nh {

// A level's way through the world, for the driving view's route arrow: world points in driving
// order. While it is active and enabled the arrow points from the current truck to the first point
// it has not yet come within `reach` metres of; past the last point the arrow goes away.
class Route : public Component {
 public:
  std::vector<Vec3> points;
  float reach = 15;  // metres

  static void describe(ClassBuilder<Route>& c) {
    c.field("points", &Route::points, 1).field("reach", &Route::reach);
  }
};

}  // namespace nh
