#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// A checkpoint on the route: its marker vanishes with an effect when the truck passes.
class Chakpoint : public Behaviour {
 public:
  SceneObject* outer = nullptr;  // marker parts, removed when passed
  SceneObject* inner = nullptr;
  SceneObject* ectiveeffect = nullptr;  // effect shown when passed
  SceneObject* triger = nullptr;        // the checkpoint's volume, removed when passed

  void start() override;
  void triggerEnter(Collider& other) override;

  static void describe(ClassBuilder<Chakpoint>& c) {
    c.field("outer", &Chakpoint::outer)
        .field("inner", &Chakpoint::inner)
        .field("ectiveeffect", &Chakpoint::ectiveeffect)
        .field("triger", &Chakpoint::triger);
  }
};

}  // namespace nh
