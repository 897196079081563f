/*
 * Caches its object on enabling and again at start, then faces the target in lateFrame.
 */
#include "behaviours/SimpleLookAt.h"

namespace nh {

void SimpleLookAt::onEnable() {
  _transf = object();
}

void SimpleLookAt::start() {
  _transf = object();
}

void SimpleLookAt::lateFrame() {
  if (!_transf || !lookAtTarget) return;
  _transf->lookAt(lookAtTarget->position(), Vec3::up());
}

}  // namespace nh
