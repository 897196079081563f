/*
 * Makes SoundManager known to the registry under its own class name.
 */
#include "audio/AudioClasses.h"

#include "audio/SoundManager.h"
#include "platform/core/Registry.h"

namespace nh {

void registerAudioClasses(Registry& registry) {
  registry.add<SoundManager>("SoundManager");
}

}  // namespace nh
