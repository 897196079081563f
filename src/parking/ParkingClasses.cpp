/*
 * Binds the parking behaviours to the string names under which the registry holds them.
 */
#include "parking/ParkingClasses.h"

#include "parking/GameManagerParking.h"
#include "parking/Player_Park.h"
#include "platform/core/Registry.h"

namespace nh {

void registerParkingClasses(Registry& registry) {
  registry.add<GameManagerParking>("GameManagerParking");
  registry.add<Player_Park>("Player_Park");
}

}  // namespace nh
