#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// Pulses every sprite child of its object between cyan and yellow, one second each way.
class ColorChange : public Behaviour {
 public:
  Color lerpedColor{1, 0, 0, 1};  // kept for the scene editor; the pulse does not use it

  void frame() override;

  // The pulse colour at `seconds` of game time.
  static Color pulse(double seconds);

  static void describe(ClassBuilder<ColorChange>& c) {
    c.field("lerpedColor", &ColorChange::lerpedColor);
  }
};

}  // namespace nh
