#pragma once

#include "platform/core/Registry.h"

namespace nh {

// Plays one clip at a time through the engine's audio output, with a log line for each play and
// stop. A clip keeps playing until stopped (the game's clips are loops or short prompts nobody
// waits on), or until the source is disabled or its object deactivated or destroyed.
class AudioSource : public Component {
 public:
  AudioClip clip;
  bool loop = false;
  bool playOnWake = false;  // plays whenever its object becomes active or it becomes enabled
  float volume = 1;         // 0..1
  // A sound of the world (a horn on a truck, a crossing's signal) is quieter with distance from
  // the listener; a non-spatial one (music, voice prompts) is heard the same everywhere.
  bool spatial = false;

  // Starts the assigned clip from its beginning. A disabled source does not play.
  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  // Starts so far; a caption restarts when this grows, even if the clip was still playing.
  unsigned long long playCount() const { return plays_; }
  void setEnabled(bool enabled) override;

  static void describe(ClassBuilder<AudioSource>& c) {
    c.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("playOnWake", &AudioSource::playOnWake)
        .field("volume", &AudioSource::volume)
        .field("spatial", &AudioSource::spatial);
  }

 private:
  bool playing_ = false;
  unsigned long long plays_ = 0;
};

}  // namespace nh
