#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// On a volume that can end a level: what ended it, for the failed panel to say. When the truck
// (a collider tagged "Player") enters the volume, or, with `overKmh` 0 or more, is in it faster
// than that many km/h, `text` is written to the Text of `label` (the line under the panel's own
// words). It changes nothing of the level's rules: the volume's tag does that.
class FailCause : public Behaviour {
 public:
  std::string text;
  SceneObject* label = nullptr;
  float overKmh = -1;  // below 0: the entry itself

  void triggerEnter(Collider& other) override;
  void triggerStay(Collider& other) override;

  static void describe(ClassBuilder<FailCause>& c) {
    c.field("text", &FailCause::text)
        .field("label", &FailCause::label)
        .field("overKmh", &FailCause::overKmh);
  }

 private:
  void tell();
};

}  // namespace nh
