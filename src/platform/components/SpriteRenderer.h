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

  static void describe(ClassBuilder<SpriteRenderer>& c) {
    c.field("color", &SpriteRenderer::color).field("label", &SpriteRenderer::label);
  }
};

}  // namespace nh
