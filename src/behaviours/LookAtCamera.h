#pragma once

#include "platform/core/Behaviour.h"
#include "platform/components/Camera.h"
#include "platform/core/Registry.h"

namespace nh {

// Turns its object to face a camera: once at scene start, or every frame.
class LookAtCamera : public Behaviour {
 public:
  Camera* lookAtCamera = nullptr;  // when not set, the scene's main camera is taken at start
  bool lookOnlyOnAwake = false;    // true: face the camera once, at scene start

  void start() override;
  void frame() override;
  void LookCam();

  static void describe(ClassBuilder<LookAtCamera>& c) {
    c.field("lookAtCamera", &LookAtCamera::lookAtCamera)
        .field("lookOnlyOnAwake", &LookAtCamera::lookOnlyOnAwake)
        .op("LookCam", &LookAtCamera::LookCam);
  }
};

}  // namespace nh
