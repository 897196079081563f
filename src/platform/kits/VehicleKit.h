#pragma once

#include <algorithm>
#include <vector>

namespace nh {

class EventLog;
class VehicleController;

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
