#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// Two groups of sprite lights that swap red and green every half second of game time.
class LightsMover : public Behaviour {
 public:
  std::vector<SceneObject*> first;   // first light group, each with a sprite renderer
  std::vector<SceneObject*> second;  // second group, indexed like `first`
  bool isOn = false;                 // which colouring comes next

  void start() override;
  void Go();

  static void describe(ClassBuilder<LightsMover>& c) {
    c.field("first", &LightsMover::first)
        .field("second", &LightsMover::second)
        .field("isOn", &LightsMover::isOn)
        .op("Go", &LightsMover::Go);
  }
};

}  // namespace nh
