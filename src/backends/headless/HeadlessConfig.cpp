/*
 * Fills a fresh EngineConfig with newly made headless backends for physics, audio, rendering and
 * input, hands their ownership to the config and returns it by value.
 */
#include "backends/headless/HeadlessConfig.h"

#include <memory>

#include "backends/headless/HeadlessAudio.h"
#include "backends/headless/HeadlessInput.h"
#include "backends/headless/HeadlessPhysics.h"
#include "backends/headless/HeadlessRenderer.h"

namespace nh {

EngineConfig headlessConfig() {
  EngineConfig config;
  config.physics = std::make_unique<HeadlessPhysics>();
  config.audio = std::make_unique<HeadlessAudio>();
  config.renderer = std::make_unique<HeadlessRenderer>();
  config.input = std::make_unique<HeadlessInput>();
  return config;
}

}  // namespace nh
