#include "missions/MissionsClasses.h"

#include "platform/Registry.h"

namespace nh {

void registerMissionsClasses(Registry& /*registry*/) {}

}  // namespace nh
