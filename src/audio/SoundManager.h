#pragma once

#include "platform/Behaviour.h"
#include "platform/Registry.h"

namespace nh {

// The persistent music manager. (Being completed by the audio work; the operations below are the
// ones other scenes call.)
class SoundManager : public Behaviour {
 public:
  static SoundManager* Instance;

  void PlaymenuSound();
  void PlaymenuSoundoff();
  void PlayMenuMusic();
  void CompSound();
  void CompSoundOff();
  void PlayGameMusic1();
  void PlayGameMusic1off();
  void StopMusic();
};

}  // namespace nh
