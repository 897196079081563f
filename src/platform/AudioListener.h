#pragma once

#include "platform/Registry.h"

namespace nh {

// Marks where sound is heard from. The volume of all listening is global (Engine::listenerVolume).
class AudioListener : public Component {
 public:
  static void describe(ClassBuilder<AudioListener>&) {}
};

}  // namespace nh
