#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// Turns its object about its own up axis by horizontal dragging; after the finger lifts it keeps
// turning in the last direction and eases towards a slow idle turn. All turning is per frame.
class TouchCameraRotation : public Behaviour {
 public:
  float f_lastX = 0;    // minus the "Mouse X" reading of the last held frame
  float f_difX = 0.5f;  // turn amount; a tenth of it is turned per frame, in degrees
  int i_direction = 1;  // turn direction while the pointer is up: 1 or -1

  void frame() override;

  static void describe(ClassBuilder<TouchCameraRotation>& c) {
    c.field("f_lastX", &TouchCameraRotation::f_lastX)
        .field("f_difX", &TouchCameraRotation::f_difX)
        .field("i_direction", &TouchCameraRotation::i_direction);
  }

 private:
  void turn(float degrees);
};

}  // namespace nh
