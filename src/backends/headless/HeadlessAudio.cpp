/*
 * Keeps a list of the sources set playing, each at most once, from play() until stop(),
 * deactivation or destruction. Time ends none of them, since update() does nothing.
 */
#include "backends/headless/HeadlessAudio.h"

#include <algorithm>

#include "platform/components/AudioSource.h"

namespace nh {

void HeadlessAudio::componentDeactivated(Component& component) {
  if (auto* s = dynamic_cast<AudioSource*>(&component)) std::erase(playing_, s);
}

void HeadlessAudio::componentDestroyed(Component& component) {
  if (auto* s = dynamic_cast<AudioSource*>(&component)) std::erase(playing_, s);
}

void HeadlessAudio::play(AudioSource& source) {
  if (!playing(source)) playing_.push_back(&source);
}

// Stopping a source that is not listed changes nothing.
void HeadlessAudio::stop(AudioSource& source) {
  std::erase(playing_, &source);
}

bool HeadlessAudio::playing(const AudioSource& source) const {
  return std::find(playing_.begin(), playing_.end(), &source) != playing_.end();
}

}  // namespace nh
