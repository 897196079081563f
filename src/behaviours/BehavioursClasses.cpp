#include "behaviours/BehavioursClasses.h"

#include "platform/Registry.h"

namespace nh {

void registerBehavioursClasses(Registry& /*registry*/) {}

}  // namespace nh
