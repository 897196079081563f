#pragma once

#include <map>
#include <string>
#include <string_view>

namespace nh {

// Pointer and virtual-axis input as the game reads it each frame. The window feeds it later;
// the headless console sets it directly.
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

  // Called by the engine at the end of every frame.
  void endFrame() { pressedThisFrame_ = false; }

 private:
  std::map<std::string, float, std::less<>> axes_;
  bool pressedThisFrame_ = false;
  bool held_ = false;
};

}  // namespace nh
