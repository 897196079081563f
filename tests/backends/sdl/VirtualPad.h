#pragma once

#include <SDL.h>

#include <algorithm>

namespace nh {

// A game controller as SDL's virtual device: plugged in on construction, unplugged by unplug()
// or at the end. Its axes are set as a hand sets them; SDL turns them into controller events when
// it next pumps its queue.
class VirtualPad {
 public:
  VirtualPad() {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  }
  ~VirtualPad() { unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool attached() const { return joystick_ != nullptr; }
  // A stick axis, -32768..32767.
  void axis(SDL_GameControllerAxis a, Sint16 v) {
    if (joystick_) SDL_JoystickSetVirtualAxis(joystick_, a, v);
  }
  // A trigger pulled 0 (at rest) .. 1 (fully): the device's axis runs its whole range.
  void trigger(SDL_GameControllerAxis a, float pulled) {
    const float v = -32768.0f + std::clamp(pulled, 0.0f, 1.0f) * 65535.0f;
    axis(a, static_cast<Sint16>(v));
  }
  void button(SDL_GameControllerButton b, bool down) {
    if (joystick_) SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
  }
  void unplug() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(index_);
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace nh
