#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nh {

// What a key, a gamepad button or an on-screen control asks for.
enum class InputAction {
  Throttle,
  Brake,
  SteerLeft,
  SteerRight,
  Handbrake,
  IndicatorLeft,
  IndicatorRight,
  Hazards,
  Horn,
  Music,
  Pause,  // pause while driving, else the screen's back button
  Fullscreen,
  Screenshot,
  CameraView,  // the next of the chase camera's views
  Recover,     // the rig back on its route, at rest
};
inline constexpr int kInputActionCount = 15;

// The keyboard's bindings: each action has a list of key names. Key names are the window system's
// names ("W", "Up", "Space", "Left Shift", "F11") compared without regard to case; one key may
// serve several actions.
class KeyBindings {
 public:
  // W/S or Up/Down, A/D or Left/Right, Space, Q, E, X, H, M, Escape, F11, F12, C, R.
  KeyBindings();

  // The settings file's name of an action ("throttle", "steer_left", ...).
  static std::string_view actionName(InputAction a);
  static std::optional<InputAction> actionByName(std::string_view name);

  const std::vector<std::string>& keys(InputAction a) const { return keys_[static_cast<int>(a)]; }
  void setKeys(InputAction a, std::vector<std::string> keys) {
    keys_[static_cast<int>(a)] = std::move(keys);
  }
  // Every action bound to the key, in action order.
  std::vector<InputAction> actionsOf(std::string_view key) const;

  bool operator==(const KeyBindings&) const = default;

 private:
  std::array<std::vector<std::string>, kInputActionCount> keys_;
};

}  // namespace nh
