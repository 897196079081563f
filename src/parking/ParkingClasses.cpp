#include "parking/ParkingClasses.h"

#include "platform/Registry.h"

namespace nh {

void registerParkingClasses(Registry& /*registry*/) {}

}  // namespace nh
