#include "platform/components/AudioSource.h"

#include "platform/backend/AudioOutput.h"
#include "platform/core/Engine.h"

namespace nh {

void AudioSource::play() {
  if (!isActiveAndEnabled()) return;
  playing_ = true;
  ++plays_;
  engine().audio().play(*this);
  engine().events().add("audio-play " + object()->path() + " " +
                        (clip.name.empty() ? std::string("none") : clip.name));
}

void AudioSource::stop() {
  if (!object()) return;
  playing_ = false;
  engine().audio().stop(*this);
  engine().events().add("audio-stop " + object()->path());
}

void AudioSource::setEnabled(bool enabled) {
  const bool was = enabled_;
  // Disabling stops the sound (through the engine's deactivation, when attached).
  if (!enabled && !attached()) playing_ = false;
  Component::setEnabled(enabled);
  // Like activation, enabling a play-on-wake source starts its clip.
  if (enabled && !was && playOnWake && attached() && isActiveAndEnabled()) play();
}

}  // namespace nh
