#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kits/KeyBindings.h"
#include "platform/kits/TouchControls.h"

namespace nh {

class Input;

// Turns keys, a gamepad and the on-screen touch controls into what the game reads: the virtual
// axes "Vertical" (throttle +, brake -), "Horizontal" (steering, right +) and "Handbrake" (0..1),
// and the presses and releases of the other actions. Knows nothing of the window system: its
// caller names keys as KeyBindings does and passes gamepad values already scaled.
//
// Digital controls (keys, buttons) do not jump: an axis moves toward its target at a fixed rate
// and snaps to 0 first when the direction reverses. Analog controls (triggers, stick, the wheel)
// pass straight through. The driving axes and actions reach the game only while driving is
// allowed (the scene's driving controls show); otherwise the axes read 0.
class InputMapper {
 public:
  enum class PadAxis { LeftX, LeftY, LeftTrigger, RightTrigger };
  enum class PadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder };
  struct Edge {
    InputAction action;
    bool down;  // pressed, else released
    bool operator==(const Edge&) const = default;
  };

  // Axis units per second a digital control moves its axis (full travel in 1/rate s).
  static constexpr float kDriveRate = 3;      // Vertical and Horizontal
  static constexpr float kHandbrakeRate = 8;  // Handbrake
  // Stick deflection below this reads 0; above it the rest of the travel is rescaled to 0..1.
  static constexpr float kStickDeadZone = 0.15f;

  explicit InputMapper(KeyBindings keys = {}) : keys_(std::move(keys)) {}
  void setBindings(KeyBindings keys);
  TouchControls& touch() { return touch_; }
  const TouchControls& touch() const { return touch_; }

  // --- what happened since the last update ------------------------------------------------------
  void keyDown(std::string_view key);
  void keyUp(std::string_view key);
  // LeftX/LeftY -1..1, triggers 0..1.
  void padAxis(PadAxis axis, float value);
  void padButton(PadButton button, bool down);
  // The gamepad was unplugged: everything it held lets go.
  void padRemoved();
  // The window lost the keyboard: every key lets go (no key stays stuck down).
  void releaseKeys();
  // A finger (or the mouse as one) on the touch controls, at screen pixels. A finger on one of
  // their action buttons holds that action as its key does.
  void fingerDown(long long id, Vec2 p);
  void fingerMove(long long id, Vec2 p);
  void fingerUp(long long id);
  // Every finger lets go (the window lost the focus).
  void releaseFingers();
  // The mobile control choice; a change lets every finger go.
  void setTouchSteering(TouchControls::Steering s);

  // Once a frame, `dt` seconds after the last: moves the smoothed axes, writes the three axes
  // into `input` and returns the actions pressed and released since the last update, in order.
  // While `driving` is false the axes are 0 and only Pause, Fullscreen and Screenshot come
  // through; a driving action held when driving stops gets its release.
  std::vector<Edge> update(double dt, bool driving, Input& input);

  float vertical() const { return out_[0]; }
  float horizontal() const { return out_[1]; }
  float handbrake() const { return out_[2]; }

 private:
  void actionChanged(InputAction a, int delta);
  // Runs `change` on the touch controls and passes on the presses and releases of their action
  // buttons it made.
  template <class Change>
  void touchChange(Change change);
  bool held(InputAction a) const { return count_[static_cast<int>(a)] > 0; }

  KeyBindings keys_;
  TouchControls touch_;
  std::set<std::string> keysDown_;  // as given (case kept); compared through the bindings
  std::array<bool, 8> padButtons_{};
  std::array<float, 4> padAxes_{};
  // Per action: keys and buttons holding it (touch holds are read from touch_ directly).
  std::array<int, kInputActionCount> count_{};
  std::array<bool, kInputActionCount> reported_{};  // down as last reported to the game
  std::array<float, 3> digital_{};                  // smoothed digital part of each axis
  std::array<float, 3> out_{};
  std::vector<Edge> pending_;
};

}  // namespace nh
