#pragma once

#include <string>

#include "platform/core/Registry.h"

namespace nh {

// The words of a voice prompt, on the object of its AudioSource. The window shows them while the
// source plays, for at most `seconds` after each start (a spoken line's length; the clip may be
// left playing once it has ended).
class Caption : public Component {
 public:
  std::string text;
  float seconds = 3;  // of real time

  static void describe(ClassBuilder<Caption>& c) {
    c.field("text", &Caption::text).field("seconds", &Caption::seconds);
  }
};

}  // namespace nh
