#pragma once

#include "platform/Behaviour.h"

namespace nh {

// School level selection screen. (Completed by the front-end work.)
class LevelSelectionM3 : public Behaviour {
 public:
  static int LevelNo;  // chosen 0-based school level index; lives across scene loads, not saved
};

}  // namespace nh
