/*
 * Turns the saved sound switch into listener volume.
 */
#include "state/SoundSwitch.h"

#include "platform/core/Engine.h"
#include "state/PrefKeys.h"

namespace nh {

void applySoundSwitch(Engine& engine) {
  // A missing key reads 0, kMusicOn, giving full volume.
  engine.setListenerVolume(engine.prefs().getInt(keys::Music) == keys::kMusicOn ? 1.0f : 0.0f);
}

}  // namespace nh
