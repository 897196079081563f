#include "platform/kits/VehicleController.h"

#include "platform/components/Rigidbody.h"
#include "platform/core/Engine.h"

namespace nh {

const char* indicatorName(Indicator i) {
  switch (i) {
    case Indicator::Off:
      return "off";
    case Indicator::Left:
      return "left";
    case Indicator::Right:
      return "right";
    case Indicator::Both:
      return "both";
  }
  return "off";
}

float VehicleController::speedKmh() const {
  if (speedOverride_) return *speedOverride_;
  const Rigidbody* body = body_ ? body_ : (object() ? object()->get<Rigidbody>() : nullptr);
  return body ? body->velocity.length() * 3.6f : 0.0f;
}

void VehicleController::stopEngine() {
  engineRunning_ = false;
  events().add("stop-engine");
}

void VehicleController::wake() {
  body_ = object()->get<Rigidbody>();
}
void VehicleController::onEnable() {
  engine().vehicles().setCurrent(this);
}
void VehicleController::onDisable() {
  engine().vehicles().forget(this);
}
void VehicleController::onDestroy() {
  engine().vehicles().forget(this);
}

}  // namespace nh
