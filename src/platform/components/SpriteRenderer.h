/*
 * Carries one colour, registered as a field so scene data can set it.
 */
#pragma once

#include "platform/core/Registry.h"

namespace nh {

class SpriteRenderer : public Component {
 public:
  Color color;

  static void describe(ClassBuilder<SpriteRenderer>& c) {
    c.field("color", &SpriteRenderer::color);
  }
};

}  // namespace nh
