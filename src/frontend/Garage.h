#pragma once

#include "platform/Behaviour.h"

namespace nh {

// The garage. (Completed by the front-end work.)
class Garage : public Behaviour {
 public:
  static int _index;  // shown / selected vehicle index; lives across scene loads, not saved
};

}  // namespace nh
