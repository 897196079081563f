#include "frontend/FrontendClasses.h"

#include "platform/Registry.h"

namespace nh {

void registerFrontendClasses(Registry& /*registry*/) {}

}  // namespace nh
