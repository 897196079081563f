/*
 * Carries one string, registered as the field "text".
 */
#pragma once

#include "platform/core/Registry.h"

namespace nh {

class Text : public Component {
 public:
  std::string text;

  static void describe(ClassBuilder<Text>& c) { c.field("text", &Text::text); }
};

}  // namespace nh
