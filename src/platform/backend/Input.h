#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace nh {

// Input as the game reads it each frame: the pointer, named virtual axes, keys, gamepad axes and
// touches. An InputSource (a window) fills it at the start of every frame; the headless console
// sets it directly between frames.
//
// Some values last one frame: the pointer press, key presses and releases, the "Mouse X" and
// "Mouse Y" movements, and touches that began or ended. The engine clears them after every frame
// with beginFrame(), so a value set between two frames is seen by exactly the next one.
class Input {
 public:
  enum class Pointer { Up, Down, Held };

  // "Horizontal", "Vertical" (each -1..1), "Mouse X" (pointer movement this frame).
  float axis(std::string_view name) const;
  void setAxis(const std::string& name, float value) { axes_[name] = value; }

  // Pressed in this frame (true for exactly one frame after the press).
  bool pointerPressedThisFrame() const { return pressedThisFrame_; }
  bool pointerHeld() const { return held_; }
  void setPointer(Pointer state);
  // Pointer position in screen pixels from the top left.
  Vec2 pointerPosition() const { return pointerPosition_; }
  void setPointerPosition(Vec2 pixels) { pointerPosition_ = pixels; }

  // Keys by name ("Space", "Left", "A"): held, and pressed or released in this frame.
  bool keyHeld(std::string_view key) const;
  bool keyPressedThisFrame(std::string_view key) const;
  bool keyReleasedThisFrame(std::string_view key) const;
  void setKey(const std::string& key, bool down);

  // Gamepad axes by index, -1..1 (0 for an axis never set).
  float gamepadAxis(int index) const;
  void setGamepadAxis(int index, float value);

  struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended };
    int id = 0;
    Vec2 position;  // screen pixels from the top left
    Phase phase = Phase::Began;
  };
  // The touches of this frame; ended ones are gone after it.
  const std::vector<Touch>& touches() const { return touches_; }
  void setTouch(const Touch& touch);

  // Clears the one-frame values: called by the engine after every frame.
  void beginFrame();

 private:
  struct Key {
    bool held = false;
    bool pressed = false;
    bool released = false;
  };
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, Key, std::less<>> keys_;
  std::vector<float> gamepadAxes_;
  std::vector<Touch> touches_;
  Vec2 pointerPosition_;
  bool pressedThisFrame_ = false;
  bool held_ = false;
};

}  // namespace nh
