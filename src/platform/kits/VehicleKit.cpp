/*
 * Logs each mobile control choice, even an unchanged one, and passes an engine stop to the current
 * controller.
 */
#include "platform/kits/VehicleKit.h"

#include "platform/core/EventLog.h"
#include "platform/kits/VehicleController.h"

namespace nh {

void VehicleKit::setMobileControl(Control c) {
  control_ = c;
  log_.add(c == Control::Wheel ? "control wheel" : "control buttons");
}

void VehicleKit::stopEngine() {
  if (VehicleController* c = current()) c->stopEngine();
}

}  // namespace nh
