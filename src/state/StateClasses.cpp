#include "state/StateClasses.h"

#include "platform/Registry.h"

namespace nh {

void registerStateClasses(Registry& /*registry*/) {}

}  // namespace nh
