/*
 * Ties each behaviour class to a text name in the registry passed in. The names are plain strings,
 * so renaming a class does not change the name it is registered under unless the string is edited
 * too.
 */
#include "behaviours/BehavioursClasses.h"

#include "behaviours/CarControl.h"
#include "behaviours/ColorChange.h"
#include "behaviours/LightsMover.h"
#include "behaviours/LookAtCamera.h"
#include "behaviours/Scrollwater.h"
#include "behaviours/SimpleLookAt.h"
#include "behaviours/TouchCameraRotation.h"
#include "platform/core/Registry.h"

namespace nh {

void registerBehavioursClasses(Registry& registry) {
  registry.add<TouchCameraRotation>("TouchCameraRotation");
  registry.add<LookAtCamera>("LookAtCamera");
  registry.add<SimpleLookAt>("SimpleLookAt");
  registry.add<LightsMover>("LightsMover");
  registry.add<Scrollwater>("Scrollwater");
  registry.add<ColorChange>("ColorChange");
  registry.add<CarControl>("CarControl");
}

}  // namespace nh
