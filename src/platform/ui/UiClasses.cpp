#include "platform/ui/UiClasses.h"

#include "platform/core/Registry.h"
#include "platform/ui/Caption.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Route.h"

namespace nh {

void registerUiClasses(Registry& registry) {
  registry.add<RectLayout>("RectLayout");
  registry.add<Caption>("Caption");
  registry.add<Route>("Route");
}

}  // namespace nh
