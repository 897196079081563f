/*
 * Adds the UI's components to the caller's registry under the names scene files use.
 */
#include "platform/ui/UiClasses.h"

#include "platform/core/Registry.h"
#include "platform/ui/Caption.h"
#include "platform/ui/RectLayout.h"

namespace nh {

void registerUiClasses(Registry& registry) {
  registry.add<RectLayout>("RectLayout");
  registry.add<Caption>("Caption");
}

}  // namespace nh
