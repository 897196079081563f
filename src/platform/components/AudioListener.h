#pragma once

#include "platform/core/Registry.h"

namespace nh {

// Marks where sound is heard from. The volume of all listening is global (Engine::listenerVolume).
class AudioListener : public Component {
 public:
  static void describe(ClassBuilder<AudioListener>&) {}
};

}  // namespace nh
