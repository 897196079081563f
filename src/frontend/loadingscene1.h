#pragma once

#include "platform/Behaviour.h"

namespace nh {

// The boot screen. (Completed by the saved-state work.)
class loadingscene1 : public Behaviour {
 public:
  static int camfar;  // camera distance class 0, 1 or 2; lives across scene loads, not saved
};

}  // namespace nh
