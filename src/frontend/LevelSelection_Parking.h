#pragma once

#include "platform/Behaviour.h"

namespace nh {

// Parking level selection screen. (Completed by the front-end work.)
class LevelSelection_Parking : public Behaviour {
 public:
  static int LevelNo;  // chosen 0-based parking level index; lives across scene loads, not saved
};

}  // namespace nh
