#include "platform/backend/VehicleDefinition.h"

#include <algorithm>

namespace nh {

float VehicleDefinition::hubHeight(float radius, int wheels, float rideHeight, float rest,
                                   float stiffness) {
  // At rest every wheel's spring carries mass x g / wheels: compression g / (wheels x stiffness).
  const float sag = kGravity / (static_cast<float>(std::max(1, wheels)) * stiffness);
  return -rideHeight + radius + rest - sag;
}

}  // namespace nh
