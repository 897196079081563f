#pragma once

#include <optional>

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

class Rigidbody;

enum class Indicator { Off, Left, Right, Both };
const char* indicatorName(Indicator i);

// The vehicle kit's player car controller on each truck: speed, turn indicators and engine. The
// kit's current controller is the one most recently enabled on an active truck.
class VehicleController : public Behaviour {
 public:
  // km/h: the body's speed (m/s x 3.6) unless a fixed speed was set (the console's `set speed`).
  float speedKmh() const;
  void setSpeedOverride(std::optional<float> kmh) { speedOverride_ = kmh; }
  Indicator indicator() const { return indicator_; }
  void setIndicator(Indicator i) { indicator_ = i; }
  void stopEngine();
  bool engineRunning() const { return engineRunning_; }

  void wake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(ClassBuilder<VehicleController>&) {}

 private:
  Rigidbody* body_ = nullptr;
  std::optional<float> speedOverride_;
  Indicator indicator_ = Indicator::Off;
  bool engineRunning_ = true;
};

}  // namespace nh
