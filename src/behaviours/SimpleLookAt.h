#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// Turns its object towards a target every frame, after every other per-frame step.
class SimpleLookAt : public Behaviour {
 public:
  SceneObject* _transf = nullptr;       // this object's own transform, cached
  SceneObject* lookAtTarget = nullptr;  // the target to face

  void onEnable() override;
  void start() override;
  void lateFrame() override;

  static void describe(ClassBuilder<SimpleLookAt>& c) {
    c.field("_transf", &SimpleLookAt::_transf).field("lookAtTarget", &SimpleLookAt::lookAtTarget);
  }
};

}  // namespace nh
