#pragma once

#include "platform/core/Behaviour.h"
#include "platform/components/MeshRenderer.h"
#include "platform/core/Registry.h"

namespace nh {

// Scrolls its material's main texture sideways, for moving water.
class Scrollwater : public Behaviour {
 public:
  float scrollSpeed = 0.5f;      // texture offset units per second of game time
  MeshRenderer* rend = nullptr;  // this object's own renderer, cached at scene start

  void start() override;
  void frame() override;

  static void describe(ClassBuilder<Scrollwater>& c) {
    c.field("scrollSpeed", &Scrollwater::scrollSpeed).field("rend", &Scrollwater::rend);
  }
};

}  // namespace nh
