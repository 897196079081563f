#pragma once

#include "platform/backend/EngineSystem.h"
#include "platform/backend/VehicleSound.h"

namespace nh {

class AudioSource;

// The sound backend. AudioSource::play and stop reach it at once; the engine stops a source's
// sound itself when the source is disabled or its object deactivated or destroyed (the hooks of
// EngineSystem arrive as well, so it can keep its own lists of sources and listeners). Once a
// frame, after the late steps, update() lets it follow the listener's and the sources' objects.
class AudioOutput : public EngineSystem {
 public:
  // Starts the source's clip from its beginning (its clip, loop flag and object are read now).
  virtual void play(AudioSource& source) = 0;
  virtual void stop(AudioSource& source) = 0;
  // True while the source's sound is playing (a clip that ends by itself stops being played).
  virtual bool playing(const AudioSource& source) const = 0;
  // The global listener volume, 0..1.
  virtual void setListenerVolume(float volume) = 0;
  // Once a frame: read the world poses of the active AudioListener's object and of the playing
  // sources' objects; `truck` is what the current truck's own sounds follow.
  virtual void update(const VehicleSound& truck) = 0;
};

}  // namespace nh
