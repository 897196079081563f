#pragma once

#include <optional>

#include "platform/backend/VehicleDefinition.h"
#include "platform/components/RouteProgress.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

class Rigidbody;
struct TruckModel;

enum class Indicator { Off, Left, Right, Both };
const char* indicatorName(Indicator i);

// The vehicle kit's player car controller on each truck: speed, turn indicators, engine and the
// driving itself. Every physics step it reads the axes "Vertical" (throttle above 0; brake, then
// reverse once stopped, below 0), "Horizontal" (-1 full left .. 1 full right) and "Handbrake"
// (0 or 1), clamped to their ranges. The kit's current controller is the one most recently
// enabled on an active truck; only it reads the axes. The truck's wheels are a vehicle of the
// physics world, made from its model when the kit wakes on a body; the kit hands it the drive
// every physics step and reads its telemetry back.
class VehicleController : public Behaviour {
 public:
  int model = 0;  // index in the truck table (TruckModel)
  // km/h: the body's speed (m/s x 3.6) unless a fixed speed was set (the console's `set speed`).
  float speedKmh() const;
  void setSpeedOverride(std::optional<float> kmh) { speedOverride_ = kmh; }
  Indicator indicator() const { return indicator_; }
  void setIndicator(Indicator i) { indicator_ = i; }
  void stopEngine();
  bool engineRunning() const { return engineRunning_; }
  const TruckModel& truckModel() const;

  // The driver's request for this step, from the axes (or none: rolling only).
  const VehicleDrive& drive() const { return drive_; }
  // Computes the request from axis values (already clamped by the caller or not: clamped here).
  VehicleDrive driveFor(float vertical, float horizontal, float handbrake) const;
  // As the physics world measured it after its last step; a world that measures none (the
  // headless one) gives what was last set here.
  VehicleTelemetry telemetry() const;
  // Stands in for the measurement until the kit's next physics step has used it.
  void setTelemetry(const VehicleTelemetry& t) {
    telemetry_ = t;
    telemetrySet_ = true;
  }
  VehicleId vehicle() const { return vehicle_; }

  // How far this truck has come along its level's route; followed every physics step while it is
  // the kit's current controller.
  RouteProgress& routeProgress() { return routeProgress_; }
  const RouteProgress& routeProgress() const { return routeProgress_; }

  void physicsStep() override;

  void wake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(ClassBuilder<VehicleController>& c) {
    c.field("model", &VehicleController::model).check(&VehicleController::checkFields);
  }
  static void checkFields(const VehicleController& v, const FaultReport& fault);

 private:
  // The physics world's vehicle for the model it was made from (a model changed before the
  // first step remakes it).
  void defineVehicle();

  Rigidbody* body_ = nullptr;
  VehicleId vehicle_;
  int definedModel_ = -1;
  VehicleDrive drive_;
  VehicleTelemetry telemetry_;
  bool telemetrySet_ = false;
  RouteProgress routeProgress_;
  std::optional<float> speedOverride_;
  Indicator indicator_ = Indicator::Off;
  bool engineRunning_ = true;
};

}  // namespace nh
