#include "state/StateClasses.h"

#include "platform/core/Registry.h"

namespace nh {

void registerStateClasses(Registry& /*registry*/) {}

}  // namespace nh
