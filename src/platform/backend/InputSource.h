#pragma once

namespace nh {

class Input;

// Fills the engine's Input at the start of every frame, before any step of it: keys, pointer,
// touches, gamepad axes and the virtual axes the game reads. Values it writes for one frame only
// ("Mouse X", a press) are cleared by the engine at the end of the frame (Input::beginFrame).
class InputSource {
 public:
  virtual ~InputSource() = default;
  InputSource() = default;
  InputSource(const InputSource&) = delete;
  InputSource& operator=(const InputSource&) = delete;

  // `dt`: the frame's length in unscaled seconds, for what eases over time (the smoothing of
  // digital controls), so that a frame of game time moves it as far however fast it runs.
  virtual void poll(Input& input, double dt) = 0;
};

}  // namespace nh
