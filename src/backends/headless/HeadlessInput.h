#pragma once

#include "platform/backend/InputSource.h"

namespace nh {

// Headless runs have no devices: the console sets the engine's Input directly.
class HeadlessInput : public InputSource {
 public:
  void poll(Input& /*input*/, double /*dt*/) override {}
};

}  // namespace nh
