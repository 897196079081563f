/*
 * Keeps the current state of axes, pointer, keys, gamepad and touches, written by the setters and
 * read by the queries. beginFrame drops what belongs to a single frame and keeps what is held, so
 * it must run before the new frame's events are fed in, or it would wipe them unread.
 */
#include "platform/backend/Input.h"

#include <algorithm>

namespace nh {

namespace {
// Axes that measure a movement of the current frame rather than a held position.
constexpr std::string_view kFrameAxes[] = {"Mouse X", "Mouse Y"};
constexpr int kMaxGamepadAxes = 16;
}  // namespace

float Input::axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::setPointer(Pointer state) {
  switch (state) {
    case Pointer::Down:
      pressedThisFrame_ = true;
      held_ = true;
      break;
    case Pointer::Held:
      held_ = true;
      break;
    case Pointer::Up:
      // Also withdraws a press made earlier in the same frame, unlike setKey, which keeps its
      // press mark until beginFrame.
      pressedThisFrame_ = false;
      held_ = false;
      break;
  }
}

bool Input::keyHeld(std::string_view key) const {
  auto it = keys_.find(key);
  return it != keys_.end() && it->second.held;
}

bool Input::keyPressedThisFrame(std::string_view key) const {
  auto it = keys_.find(key);
  return it != keys_.end() && it->second.pressed;
}

bool Input::keyReleasedThisFrame(std::string_view key) const {
  auto it = keys_.find(key);
  return it != keys_.end() && it->second.released;
}

void Input::setKey(const std::string& key, bool down) {
  Key& k = keys_[key];
  // Only a change of state counts, so repeated reports of a held key do not press it again.
  if (down && !k.held) k.pressed = true;
  if (!down && k.held) k.released = true;
  k.held = down;
}

float Input::gamepadAxis(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= gamepadAxes_.size()) return 0;
  return gamepadAxes_[static_cast<std::size_t>(index)];
}

void Input::setGamepadAxis(int index, float value) {
  if (index < 0 || index >= kMaxGamepadAxes) return;
  if (static_cast<std::size_t>(index) >= gamepadAxes_.size()) {
    // Grows on demand with axes at rest: setting index 3 first makes four entries.
    gamepadAxes_.resize(static_cast<std::size_t>(index) + 1, 0.0f);
  }
  gamepadAxes_[static_cast<std::size_t>(index)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::setTouch(const Touch& touch) {
  auto it = std::find_if(touches_.begin(), touches_.end(),
                         [&](const Touch& t) { return t.id == touch.id; });
  if (it == touches_.end()) {
    touches_.push_back(touch);
  } else {
    *it = touch;
  }
}

void Input::beginFrame() {
  pressedThisFrame_ = false;
  for (std::string_view a : kFrameAxes) {
    if (auto it = axes_.find(a); it != axes_.end()) it->second = 0;
  }
  for (auto& [name, k] : keys_) k.pressed = k.released = false;
  // Ended touches stay readable for their last frame. They must go before the loop below
  // overwrites the phase that marks them.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
  // A touch that stays down and is not reported again this frame did not move.
  for (Touch& t : touches_) t.phase = Touch::Phase::Stationary;
}

}  // namespace nh
