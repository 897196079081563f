#pragma once

#include <optional>

#include "platform/components/RouteProgress.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

class Rigidbody;
struct TruckModel;

enum class Indicator { Off, Left, Right, Both };
const char* indicatorName(Indicator i);

// What the driver asks of the wheels for one physics step; the physics world turns it into wheel
// forces on the truck (and mirrors the brakes onto a coupled trailer).
struct VehicleDrive {
  float engineForce = 0;  // newtons, shared by the driven wheels; negative drives backwards
  float brake = 0;        // 0..1 of the model's full service brake
  float handbrake = 0;    // 0..1, rear wheels locked
  float steering = 0;     // degrees, positive to the right
  float rolling = 0;      // m/s^2 of rolling loss, as a light brake
};

// What the physics world measured of the truck after its last step.
struct VehicleTelemetry {
  float forwardSpeed = 0;  // m/s along the truck's forward axis (negative backwards)
  int groundedWheels = 0;
};

// The vehicle kit's player car controller on each truck: speed, turn indicators, engine and the
// driving itself. Every physics step it reads the axes "Vertical" (throttle above 0; brake, then
// reverse once stopped, below 0), "Horizontal" (-1 full left .. 1 full right) and "Handbrake"
// (0 or 1), clamped to their ranges. The kit's current controller is the one most recently
// enabled on an active truck; only it reads the axes.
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
  const VehicleTelemetry& telemetry() const { return telemetry_; }
  void setTelemetry(const VehicleTelemetry& t) { telemetry_ = t; }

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
  Rigidbody* body_ = nullptr;
  VehicleDrive drive_;
  VehicleTelemetry telemetry_;
  RouteProgress routeProgress_;
  std::optional<float> speedOverride_;
  Indicator indicator_ = Indicator::Off;
  bool engineRunning_ = true;
};

}  // namespace nh
