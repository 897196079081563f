#include "audio/AudioClasses.h"

#include "platform/Registry.h"

namespace nh {

void registerAudioClasses(Registry& /*registry*/) {}

}  // namespace nh
