/*
 * Gives the driven truck's brake request, limited to 0..1, as lamp brightness, and 0 for other
 * objects.
 */
#include "platform/render/BrakeLamps.h"

#include <algorithm>

#include "platform/kits/VehicleController.h"

namespace nh {

float BrakeLamps::glow(const VehicleController* driven, const SceneObject& object) {
  if (!driven || driven->object() != &object) return 0;
  return std::clamp(driven->drive().brake, 0.0f, 1.0f);
}

}  // namespace nh
