/*
 * Merges keys, touch controls and a gamepad into three driving axes and a list of press and
 * release edges. Key, pad button and touch button handlers all lead to actionChanged, which counts
 * how many sources hold an action and queues an edge when the first one takes it or the last one
 * lets go. Once a frame, update drains that queue, filters it by whether the player is driving,
 * eases the on/off inputs toward their targets, adds the analog ones and writes the result to
 * Input.
 */
#include "platform/kits/InputMapper.h"

#include <algorithm>
#include <cmath>

#include "platform/backend/Input.h"

namespace nh {

namespace {

// The gamepad's buttons and what they do; B is the back button, which while driving pauses.
constexpr std::array<std::pair<InputMapper::PadButton, InputAction>, 6> kPadActions{{
    {InputMapper::PadButton::A, InputAction::Handbrake},
    {InputMapper::PadButton::LeftShoulder, InputAction::IndicatorLeft},
    {InputMapper::PadButton::RightShoulder, InputAction::IndicatorRight},
    {InputMapper::PadButton::Start, InputAction::Pause},
    {InputMapper::PadButton::B, InputAction::Pause},
    {InputMapper::PadButton::Y, InputAction::Horn},
}};

// These act as levels that update reads through held(), so actionChanged counts them but queues no
// edge.
bool isAxisAction(InputAction a) {
  return a == InputAction::Throttle || a == InputAction::Brake || a == InputAction::SteerLeft ||
         a == InputAction::SteerRight || a == InputAction::Handbrake;
}

// Actions that mean something on every screen, not only while driving.
bool alwaysAllowed(InputAction a) {
  return a == InputAction::Pause || a == InputAction::Fullscreen || a == InputAction::Screenshot;
}

// Moves `current` toward `target` by at most `step`, through 0 at once when the sign reverses.
float approach(float current, float target, float step) {
  // From 0.5 toward -1 with a step of 0.1 this gives -0.1 at once, not 0.4.
  if (current != 0 && target != 0 && (current > 0) != (target > 0)) current = 0;
  if (current < target) return std::min(current + step, target);
  return std::max(current - step, target);
}

// Rescales what lies beyond the dead zone so the output starts at 0 at its edge, without a jump,
// and still reaches 1 at full deflection.
float deadZone(float v) {
  const float a = std::abs(v);
  if (a <= InputMapper::kStickDeadZone) return 0;
  return std::copysign(
      std::min(1.0f, (a - InputMapper::kStickDeadZone) / (1 - InputMapper::kStickDeadZone)), v);
}

}  // namespace

void InputMapper::setBindings(KeyBindings keys) {
  // Must run before the swap: the held keys have to lower the counts of the actions the old
  // bindings gave them.
  releaseKeys();
  keys_ = std::move(keys);
}

void InputMapper::actionChanged(InputAction a, int delta) {
  int& c = count_[static_cast<int>(a)];
  const bool was = c > 0;
  // The floor at 0 keeps an unmatched release from cancelling out the next press.
  c = std::max(0, c + delta);
  const bool is = c > 0;
  if (was != is && !isAxisAction(a)) pending_.push_back({a, is});
}

void InputMapper::keyDown(std::string_view key) {
  if (!keysDown_.emplace(key).second) return;  // a repeat of a key already down
  for (InputAction a : keys_.actionsOf(key)) {
    if (isAxisAction(a)) touch_.hide();  // the keys drive: the on-screen controls go
    actionChanged(a, +1);
  }
}

void InputMapper::keyUp(std::string_view key) {
  auto it = keysDown_.find(std::string(key));
  if (it == keysDown_.end()) return;
  keysDown_.erase(it);
  for (InputAction a : keys_.actionsOf(key)) actionChanged(a, -1);
}

// Each keyUp erases the set's first element, which ends the loop; the copy keeps the name valid
// after that erase.
void InputMapper::releaseKeys() {
  while (!keysDown_.empty()) keyUp(std::string(*keysDown_.begin()));
}

template <class Change>
void InputMapper::touchChange(Change change) {
  // Comparing every button before and after the change catches all it pressed or released, even
  // several at once.
  std::array<bool, TouchControls::kActionButtons> before{};
  const auto& buttons = touch_.layout().buttons;
  for (int i = 0; i < TouchControls::kActionButtons; ++i)
    before[i] = touch_.actionHeld(buttons[i].action);
  change();
  for (int i = 0; i < TouchControls::kActionButtons; ++i) {
    const bool now = touch_.actionHeld(buttons[i].action);
    if (now != before[i]) actionChanged(buttons[i].action, now ? +1 : -1);
  }
}

void InputMapper::fingerDown(long long id, Vec2 p) {
  touchChange([&] { touch_.fingerDown(id, p); });
}

void InputMapper::fingerMove(long long id, Vec2 p) {
  touchChange([&] { touch_.fingerMove(id, p); });
}

void InputMapper::fingerUp(long long id) {
  touchChange([&] { touch_.fingerUp(id); });
}

void InputMapper::releaseFingers() {
  touchChange([&] { touch_.releaseAll(); });
}

void InputMapper::setTouchSteering(TouchControls::Steering s) {
  touchChange([&] { touch_.setSteering(s); });
}

void InputMapper::padAxis(PadAxis axis, float value) {
  // A NaN would pass through clamp and stay in the axis sums, so non-finite values become 0.
  padAxes_[static_cast<int>(axis)] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0;
  if (deadZone(padAxes_[static_cast<int>(axis)]) != 0) touch_.hide();  // the gamepad drives
}

void InputMapper::padButton(PadButton button, bool down) {
  bool& b = padButtons_[static_cast<int>(button)];
  // A repeated state must not count twice. Start and B both map to Pause, so with both down its
  // release waits for the second one.
  if (b == down) return;
  b = down;
  for (const auto& [pb, a] : kPadActions) {
    if (pb != button) continue;
    if (down && isAxisAction(a)) touch_.hide();
    actionChanged(a, down ? +1 : -1);
  }
}

void InputMapper::padRemoved() {
  for (int i = 0; i < static_cast<int>(padButtons_.size()); ++i) {
    padButton(static_cast<PadButton>(i), false);
  }
  padAxes_ = {};
}

std::vector<InputMapper::Edge> InputMapper::update(double dt, bool driving, Input& input) {
  std::vector<Edge> edges;
  for (const Edge& e : pending_) {
    bool& reported = reported_[static_cast<int>(e.action)];
    // A press refused here leaves reported false, so its release is dropped too and no press
    // appears later if driving starts with the button still down.
    if (e.down && !reported && (driving || alwaysAllowed(e.action))) {
      reported = true;
      edges.push_back(e);
    } else if (!e.down && reported) {
      reported = false;
      edges.push_back(e);
    }
  }
  pending_.clear();
  // Leaving a drive closes the presses already handed out; the real release later finds reported
  // false and adds no second edge.
  if (!driving) {
    for (int i = 0; i < kInputActionCount; ++i) {
      const auto a = static_cast<InputAction>(i);
      if (reported_[i] && !alwaysAllowed(a)) {
        reported_[i] = false;
        edges.push_back({a, false});
      }
    }
  }

  const auto on = [&](InputAction a) { return held(a) ? 1.0f : 0.0f; };
  const bool buttonsSteer = touch_.steering() == TouchControls::Steering::Buttons;
  const float target[3] = {
      std::clamp(on(InputAction::Throttle) + (touch_.throttleHeld() ? 1.0f : 0.0f) -
                     on(InputAction::Brake) - (touch_.brakeHeld() ? 1.0f : 0.0f),
                 -1.0f, 1.0f),
      std::clamp(on(InputAction::SteerRight) - on(InputAction::SteerLeft) +
                     (buttonsSteer ? touch_.steer() : 0.0f),
                 -1.0f, 1.0f),
      held(InputAction::Handbrake) || touch_.handbrakeHeld() ? 1.0f : 0.0f,
  };
  // These skip the easing, being gradual already. Touch steering enters either here or in target,
  // depending on its mode, so it counts once.
  const float analog[3] = {
      padAxes_[static_cast<int>(PadAxis::RightTrigger)] -
          padAxes_[static_cast<int>(PadAxis::LeftTrigger)],
      deadZone(padAxes_[static_cast<int>(PadAxis::LeftX)]) + (buttonsSteer ? 0.0f : touch_.steer()),
      0,
  };
  // With a step of 0 the eased values hold still; a negative one would move them away from their
  // targets.
  const double safeDt = std::isfinite(dt) && dt > 0 ? dt : 0;
  for (int i = 0; i < 3; ++i) {
    const float rate = i == 2 ? kHandbrakeRate : kDriveRate;
    if (!driving) {
      digital_[i] = 0;  // nothing carries over into the next drive
      out_[i] = 0;
      continue;
    }
    digital_[i] = approach(digital_[i], target[i], static_cast<float>(rate * safeDt));
    // Clamped after the sum, so a held key plus a pulled trigger gives 1, not 2.
    out_[i] = std::clamp(digital_[i] + analog[i], i == 2 ? 0.0f : -1.0f, 1.0f);
  }
  input.setAxis("Vertical", out_[0]);
  input.setAxis("Horizontal", out_[1]);
  input.setAxis("Handbrake", out_[2]);
  return edges;
}

}  // namespace nh
