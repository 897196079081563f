#pragma once

#include "platform/core/Registry.h"

namespace nh {

// A view into the scene. The main camera is the one whose object is tagged "MainCamera".
class Camera : public Component {
 public:
  float farClip = 1000;  // world units

  static void describe(ClassBuilder<Camera>& c) { c.field("farClip", &Camera::farClip); }
};

}  // namespace nh
