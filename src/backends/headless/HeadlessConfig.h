#pragma once

#include "platform/core/EngineConfig.h"

namespace nh {

// An engine config with the four headless backends: the simple physics world, silent audio, a
// renderer that only counts its frames and input that the console sets. Everything else is left
// as EngineConfig has it, for the caller to fill in or replace.
EngineConfig headlessConfig();

}  // namespace nh
