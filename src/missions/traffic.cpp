/*
 * Entry and exit mirror each other by tag: a car's body turns kinematic and back, a walker's
 * WaypointFollower goes off and on. The zone stores nothing, so each exit must undo its entry.
 */
#include "missions/traffic.h"

#include "missions/TrafficCars.h"
#include "platform/components/Collider.h"
#include "platform/kits/WaypointFollower.h"

namespace nh {

void traffic::triggerEnter(Collider& other) {
  SceneObject* o = other.object();
  if (!o) return;
  if (o->compareTag("Car")) safe::setCarFrozen(o, true);
  if (o->compareTag("Okay1")) safe::setEnabled<WaypointFollower>(o, false);
}

Sequence traffic::triggerExit(Collider& other) {
  SceneObject* o = other.object();
  if (!o) return {};
  if (o->compareTag("Car")) safe::setCarFrozen(o, false);
  if (o->compareTag("Okay1")) safe::setEnabled<WaypointFollower>(o, true);
  return {};
}

}  // namespace nh
