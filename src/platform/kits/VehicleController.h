#pragma once

#include <algorithm>
#include <optional>
#include <vector>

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

// The kit's chase camera rig: follows the truck at a distance behind and a height above it.
class ChaseCamera : public Component {
 public:
  float distance = 14;  // metres behind the truck
  float height = 6;     // metres above it

  static void describe(ClassBuilder<ChaseCamera>& c) {
    c.field("distance", &ChaseCamera::distance).field("height", &ChaseCamera::height);
  }
};

// Process-wide state of the vehicle kit: the mobile control choice and the current controller.
class VehicleKit {
 public:
  enum class Control { Wheel, Buttons };
  explicit VehicleKit(EventLog& log) : log_(log) {}

  void setMobileControl(Control c);
  Control mobileControl() const { return control_; }
  // The most recently enabled controller still enabled; when it goes, the one before it.
  VehicleController* current() const { return enabled_.empty() ? nullptr : enabled_.back(); }
  void setCurrent(VehicleController* c) {
    forget(c);
    if (c) enabled_.push_back(c);
  }
  void forget(VehicleController* c) { std::erase(enabled_, c); }
  // Stops the engine of the current player car controller; nothing when there is none.
  void stopEngine();

 private:
  EventLog& log_;
  Control control_ = Control::Wheel;
  std::vector<VehicleController*> enabled_;  // in order of enabling
};

}  // namespace nh
