/*
 * Registers the mission behaviours under string names spelled like their C++ types; the base
 * IndicatorZone is left out, since its constructor is protected and its two sides are registered
 * in its place.
 */
#include "missions/MissionsClasses.h"

#include "missions/Chakpoint.h"
#include "missions/GameManager.h"
#include "missions/L3Cutscenee.h"
#include "missions/LeftIndicator.h"
#include "missions/Player.h"
#include "missions/RightIndicator.h"
#include "missions/traffic.h"
#include "platform/core/Registry.h"

namespace nh {

void registerMissionsClasses(Registry& registry) {
  registry.add<GameManager>("GameManager");
  registry.add<Player>("Player");
  registry.add<LeftIndicator>("LeftIndicator");
  registry.add<RightIndicator>("RightIndicator");
  registry.add<traffic>("traffic");
  registry.add<Chakpoint>("Chakpoint");
  registry.add<L3Cutscenee>("L3Cutscenee");
}

}  // namespace nh
