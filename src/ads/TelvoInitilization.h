#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// The analytics bootstrap: the game sends no analytics, so its start has nothing to do.
class TelvoInitilization : public Behaviour {
 public:
  void start() override {}
};

}  // namespace nh
