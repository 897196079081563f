/*
 * Adds the UI's component classes to the registry it is given, each under a name string that scene
 * files use, so renaming one breaks those files.
 */
#include "platform/ui/UiClasses.h"

#include "platform/core/Registry.h"
#include "platform/ui/Caption.h"
#include "platform/ui/CutsceneView.h"
#include "platform/ui/FailCause.h"
#include "platform/ui/PortraitLayout.h"
#include "platform/ui/RectLayout.h"

namespace nh {

void registerUiClasses(Registry& registry) {
  registry.add<RectLayout>("RectLayout");
  registry.add<PortraitLayout>("PortraitLayout");
  registry.add<Caption>("Caption");
  registry.add<CutsceneView>("CutsceneView");
  registry.add<FailCause>("FailCause");
}

}  // namespace nh
