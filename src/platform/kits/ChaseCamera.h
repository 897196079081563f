#pragma once

#include "platform/core/Registry.h"

namespace nh {

// The kit's chase camera rig: follows the truck at a distance behind and a height above it.
class ChaseCamera : public Component {
 public:
  float distance = 14;  // metres behind the truck
  float height = 6;     // metres above it

  // How the view from the rig is framed (the renderer's, not the scene's). From 6 m up and 14 m
  // back, a hitched trailer's roof lies under the camera and hides the road nearer than about
  // 35 m ahead: a narrower view aimed far down the road keeps that roof to a strip at the
  // bottom, shows the cab whole above it and the road from the edge of the headlights on.
  static constexpr float kFovY = 40;       // degrees, vertical
  static constexpr float kLookAhead = 30;  // metres ahead of the truck, along its heading
  static constexpr float kLookHeight = 2;  // metres above the truck's origin

  static void describe(ClassBuilder<ChaseCamera>& c) {
    c.field("distance", &ChaseCamera::distance).field("height", &ChaseCamera::height);
  }
};

}  // namespace nh
