/*
 * Routes the named music requests through assignAndApply, which sets the clip on one shared
 * AudioSource, then plays or stops it. Because the source is shared, a stop for one track also
 * silences another. StopMusic bypasses the Music switch and leaves the clip alone.
 */
#include "audio/SoundManager.h"

#include "platform/components/AudioSource.h"
#include "platform/services/PreferenceStore.h"
#include "platform/core/SceneObject.h"
#include "state/PrefKeys.h"

namespace nh {

SoundManager* SoundManager::Instance = nullptr;

void SoundManager::wake() {
  // A later copy (its scene loaded again) survives too but does not take over.
  if (!Instance) Instance = this;
  object()->surviveSceneLoads();
}

// Null once the object is gone, which Instance can outlive, so callers check it.
AudioSource* SoundManager::source() const {
  return object() ? object()->get<AudioSource>() : nullptr;
}

void SoundManager::assignAndApply(const AudioClip& clip, Action action) {
  if (AudioSource* s = source()) s->clip = clip;
  // With the switch off even a stop request ends here; only StopMusic still silences the source.
  if (prefs().getInt(keys::Music) != keys::kMusicOn) return;
  AudioSource* s = source();
  if (!s) return;
  if (action == Action::Play) {
    s->play();
  } else {
    s->stop();
  }
}

void SoundManager::PlaymenuSound() {
  assignAndApply(menuSound, Action::Play);
}
void SoundManager::PlaymenuSoundoff() {
  assignAndApply(menuSound, Action::Stop);
}
void SoundManager::PlayMenuMusic() {
  assignAndApply(menu, Action::Play);
}
void SoundManager::CompSound() {
  assignAndApply(Comp, Action::Play);
}
void SoundManager::CompSoundOff() {
  assignAndApply(Comp, Action::Stop);
}
void SoundManager::PlayGameMusic1() {
  assignAndApply(game1, Action::Play);
}
void SoundManager::PlayGameMusic1off() {
  assignAndApply(game1, Action::Stop);
}

void SoundManager::StopMusic() {
  if (AudioSource* s = source()) s->stop();
}

}  // namespace nh
