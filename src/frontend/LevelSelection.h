#pragma once

#include "platform/Behaviour.h"

namespace nh {

// City level selection screen. (Completed by the front-end work.)
class LevelSelection : public Behaviour {
 public:
  static int LevelNo;  // chosen 0-based city level index; lives across scene loads, not saved
};

}  // namespace nh
