/*
 * Turns the player's axes into a drive request for a truck every physics step and hands it to the
 * physics world. The speed measured by that world feeds back into the next request, where it
 * decides between driving, braking and reversing. Waking finds the body and builds the wheels on
 * it, and a later change of model rebuilds them at the next step. Enabling and disabling move the
 * controller in and out of the kit's list, whose last entry is the one that listens to the player.
 */
#include "platform/kits/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/components/Rigidbody.h"
#include "platform/components/Route.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/kits/TruckModel.h"
#include "platform/kits/VehicleKit.h"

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
  // Reached only by a value outside the four enumerators, such as one cast from an integer.
  return "off";
}

// Takes the length of the whole velocity, so it is never negative without an override and includes
// falling: 10 m/s in any direction reads 36. Before wake has cached the body, it is looked up on
// the object.
float VehicleController::speedKmh() const {
  if (speedOverride_) return *speedOverride_;
  const Rigidbody* body = body_ ? body_ : (object() ? object()->get<Rigidbody>() : nullptr);
  return body ? body->velocity.length() * 3.6f : 0.0f;
}

void VehicleController::checkFields(const VehicleController& v, const FaultReport& fault) {
  const auto trucks = static_cast<int>(TruckModel::all().size());
  if (v.model < 0 || v.model >= trucks)
    fault("model", "must be a truck of the table, 0 to " + std::to_string(trucks - 1));
}

const TruckModel& VehicleController::truckModel() const {
  return TruckModel::at(model);
}

namespace {
// Below this forward speed (m/s) a truck counts as stopped: the brake pedal turns into reverse,
// and with no pedal the truck is held by its brakes (no creep on a slope, no jitter at rest).
constexpr float kStoppedSpeed = 0.5f;
// Applies to the vertical axis only; exactly 0.05 either way still counts as no pedal.
constexpr float kPedalDeadZone = 0.05f;
}  // namespace

VehicleDrive VehicleController::driveFor(float vertical, float horizontal, float handbrake) const {
  const TruckModel& m = truckModel();
  // NaN counts as no input.
  auto clampAxis = [](float v, float lo, float hi) {
    // NaN fails both comparisons inside std::clamp and would come out unchanged, hence the test
    // first.
    return std::isnan(v) ? 0.0f : std::clamp(v, lo, hi);
  };
  vertical = clampAxis(vertical, -1, 1);
  horizontal = clampAxis(horizontal, -1, 1);
  handbrake = clampAxis(handbrake, 0, 1);
  const float v = telemetry().forwardSpeed;
  VehicleDrive d;
  d.rolling = TruckModel::kRollingResistance;
  d.handbrake = handbrake;
  // The lock narrows with speed in either direction: a 37 degree lock at 15 km/h gives 37 / (1 +
  // 1) = 18.5 degrees at full input.
  d.steering = horizontal * m.steeringAt(v * 3.6f);
  if (vertical > kPedalDeadZone) {
    if (v < -kStoppedSpeed) {
      d.brake = vertical;  // rolling backwards: the throttle brakes first
    } else if (engineRunning_) {
      d.engineForce = vertical * m.driveForce(v);
    }
  } else if (vertical < -kPedalDeadZone) {
    if (v > kStoppedSpeed) {
      d.brake = -vertical;
    } else if (engineRunning_) {
      // The axis is negative and reverseForce is not, so the force comes out negative, which the
      // reversing lamps rely on. With 11200 N of drive, full reverse from a standstill gives -0.6
      // * 11200 * 2.5 = -16800 N.
      d.engineForce = vertical * m.reverseForce(v);
    }
  } else if (std::fabs(v) < kStoppedSpeed && engineRunning_) {
    d.brake = 1;  // held at rest
  }
  return d;
}

// A value set by hand wins until the next physics step clears its flag. It stays stored after
// that, as the answer when the world measures nothing.
VehicleTelemetry VehicleController::telemetry() const {
  if (vehicle_ && !telemetrySet_ && attached()) {
    if (auto t = engine().physics().vehicleTelemetry(vehicle_)) return *t;
  }
  return telemetry_;
}

void VehicleController::defineVehicle() {
  if (!body_ || definedModel_ == model) return;
  PhysicsWorld& physics = engine().physics();
  // The old vehicle goes before the new one is made, so the body never carries two.
  if (vehicle_) physics.destroyVehicle(vehicle_);
  vehicle_ = physics.createVehicle(*body_, truckModel().vehicle(), this);
  definedModel_ = model;
}

void VehicleController::physicsStep() {
  defineVehicle();
  if (engine().vehicles().current() == this) {
    const Input& in = engine().input();
    drive_ = driveFor(in.axis("Vertical"), in.axis("Horizontal"), in.axis("Handbrake"));
    if (Scene* scene = object()->scene()) {
      routeProgress_.follow(Route::firstActive(*scene, engine().prefs()), object()->position());
    }
  } else {
    // Zero axes still pass through driveFor, so a truck that is not current coasts, then brakes
    // below 0.5 m/s while its engine runs.
    drive_ = driveFor(0, 0, 0);
  }
  engine().physics().setDrive(vehicle_, drive_);
  // Cleared only after driveFor has read the telemetry; any earlier and a value set by hand would
  // be ignored.
  telemetrySet_ = false;
}

void VehicleController::stopEngine() {
  engineRunning_ = false;
  events().add("stop-engine");
}

void VehicleController::wake() {
  // Must come before defineVehicle, which does nothing without a body.
  body_ = object()->get<Rigidbody>();
  defineVehicle();
}
void VehicleController::onEnable() {
  engine().vehicles().setCurrent(this);
}
void VehicleController::onDisable() {
  engine().vehicles().forget(this);
}
void VehicleController::onDestroy() {
  // The kit holds plain pointers, so none may outlive this object; forgetting twice does no harm.
  engine().vehicles().forget(this);
  if (vehicle_) engine().physics().destroyVehicle(vehicle_);
  vehicle_ = {};
}

}  // namespace nh
