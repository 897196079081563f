#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"
#include "state/Services.h"

namespace nh {

class AudioSource;

// The persistent music manager: one audio source on its object and four clips. Every play or stop
// request assigns its clip and acts only while the sound switch "Music" is on.
class SoundManager : public Behaviour {
 public:
  // Editor-filled fields, in declaration order.
  AudioClip menu;                 // menu track, used only by PlayMenuMusic
  AudioClip game1;                // the parking scene's track
  AudioClip menuSound;            // menu track, also the mission scene's in-game track
  AudioClip Comp;                 // completion sound of an off-road finish
  static SoundManager* Instance;  // the first manager created; every caller uses it

  void wake() override;
  // Kept by the engine past its object's end while callers can still reach it through Instance.
  bool outlivesObject() const override { return Instance == this; }

  void PlaymenuSound();
  void PlaymenuSoundoff();
  void PlayMenuMusic();
  void CompSound();
  void CompSoundOff();
  void PlayGameMusic1();
  void PlayGameMusic1off();
  void StopMusic();

  static void describe(ClassBuilder<SoundManager>& c) {
    c.field("menu", &SoundManager::menu)
        .field("game1", &SoundManager::game1)
        .field("menuSound", &SoundManager::menuSound)
        .field("Comp", &SoundManager::Comp)
        .op("PlaymenuSound", &SoundManager::PlaymenuSound)
        .op("PlaymenuSoundoff", &SoundManager::PlaymenuSoundoff)
        .op("PlayMenuMusic", &SoundManager::PlayMenuMusic)
        .op("CompSound", &SoundManager::CompSound)
        .op("CompSoundOff", &SoundManager::CompSoundOff)
        .op("PlayGameMusic1", &SoundManager::PlayGameMusic1)
        .op("PlayGameMusic1off", &SoundManager::PlayGameMusic1off)
        .op("StopMusic", &SoundManager::StopMusic)
        .staticRef("Instance", &Instance)
        .resets([] { Instance = nullptr; });
  }

 private:
  enum class Action { Play, Stop };
  // Assigns `clip` to the source, then plays or stops it while "Music" reads on.
  void assignAndApply(const AudioClip& clip, Action action);
  AudioSource* source() const;
};

template <>
struct ServiceAccess<SoundManager> {
  static SoundManager* get() { return SoundManager::Instance; }
};

}  // namespace nh
