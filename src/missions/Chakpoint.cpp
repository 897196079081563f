/*
 * Clears a checkpoint's marker and volume and shows its effect when an object tagged Player
 * enters.
 */
#include "missions/Chakpoint.h"

#include "platform/components/Collider.h"
#include "platform/core/GameTime.h"
#include "platform/core/SceneAccess.h"

namespace nh {

namespace {
// Tolerates empty fields and objects that are already destroyed.
void destroy(SceneObject* o) {
  if (o && !o->destroyed()) o->destroy();
}
}  // namespace

void Chakpoint::start() {
  time().timeScale = 1;
}

void Chakpoint::triggerEnter(Collider& other) {
  if (!other.object() || !other.object()->compareTag("Player")) return;
  destroy(outer);
  destroy(inner);
  safe::setActive(ectiveeffect, true);
  destroy(triger);
}

}  // namespace nh
