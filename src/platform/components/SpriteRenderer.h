#pragma once

#include <string>

#include "platform/core/Registry.h"

namespace nh {

class SpriteRenderer : public Component {
 public:
  Color color;
  // Lettering drawn across a sprite that stands in the world (a sign), in the UI's font; "" for
  // none.
  std::string label;
  // In the world: an upright 1.6 m sign that faces the camera (turned by a LookAtCamera beside
  // it) rather than a flat plate on the ground.
  bool billboard = false;

  static void describe(ClassBuilder<SpriteRenderer>& c) {
    c.field("color", &SpriteRenderer::color)
        .field("label", &SpriteRenderer::label)
        .field("billboard", &SpriteRenderer::billboard);
  }
};

}  // namespace nh
