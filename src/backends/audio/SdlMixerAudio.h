#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backends/audio/EngineTone.h"
#include "backends/audio/PeakLimiter.h"
#include "platform/backend/AudioOutput.h"

struct Mix_Chunk;

namespace nh {

class AudioListener;
class AudioSource;
class Component;
class Engine;
class Scene;

// Sound through SDL2_mixer. Every playing AudioSource has a mixer channel with its clip, loop flag
// and volume; a source marked spatial is quieter with distance from the active AudioListener and
// panned to its side. The game's listener volume and the player's master volume multiply every
// channel. The current truck has its own sounds: the engine (its pitch follows speed and
// throttle), the indicator relay while an indicator blinks, air brakes when it comes to a stop and
// a crash when it knocks into something (from the physics' contacts; where the physics reports
// none, when it loses speed at once).
//
// The channels are mixed with headroom and the mix goes through a peak limiter (PeakLimiter), so
// sounds that add up past full scale are turned down instead of clipped.
//
// While the game is paused (its pause panel, or an interstitial over it) every sound that was
// playing holds where it is and the truck makes no sound; they go on from there when it resumes.
// What starts meanwhile (a button's click, the music of the screen the player goes to) plays.
//
// While a spoken line plays (a source whose object carries a Caption), the music and the other
// steady loops heard everywhere (looping, not spatial) are lowered to `kVoiceDuck`, so the voice
// stands clear of them; they come back once it has ended.
//
// Clips are files "<clips>/<name>.ogg", each read once. Without an audio device the game goes on
// silent after one message; a clip that cannot be read is reported once and stays silent.
class SdlMixerAudio : public AudioOutput {
 public:
  // The share of their volume the steady loops keep under a spoken line (about -9 dB).
  static constexpr float kVoiceDuck = 0.35f;

  SdlMixerAudio(std::filesystem::path clipsDir, std::ostream& messages);
  ~SdlMixerAudio() override;

  bool hasDevice() const { return open_; }

  // The engine's lifecycle hooks: listeners and sources come and go with their objects.
  void componentActivated(Component& component) override;
  void componentDeactivated(Component& component) override;
  void componentDestroyed(Component& component) override;

  void play(AudioSource& source) override;
  void stop(AudioSource& source) override;
  bool playing(const AudioSource& source) const override;
  // The game's listener volume (its sound switch), 0..1.
  void setListenerVolume(float volume) override { listenerVolume_ = volume; }
  // The player's master volume from the settings, 0..1.
  void setMasterVolume(float volume) { masterVolume_ = volume; }
  // Holds every playing sound, and the truck's, while `paused`; lets them go on when not.
  void setPaused(bool paused);
  bool paused() const { return paused_; }
  // Once a frame: volumes and pans from the listener and the sources' positions, and the truck's
  // engine, indicator, brake and crash sounds.
  void update(const VehicleSound& truck) override;

  // --- what is sounding (tests, diagnostics) --------------------------------------------------
  // The clip name a source's channel is playing, or "" when it plays nothing.
  std::string playingClip(const AudioSource& source) const;
  // The source's channel volume, 0..128 (-1 when it plays nothing), before the mix's headroom.
  int channelVolume(const AudioSource& source) const;
  bool enginePlaying() const;
  EngineTone engineTone() const { return tone_; }
  // Times each truck sound was started since the audio output opened.
  int ticksPlayed() const { return ticks_; }
  int brakesPlayed() const { return brakes_; }
  int crashesPlayed() const { return crashes_; }

 private:
  struct ChunkFree {
    void operator()(Mix_Chunk* c) const;
  };
  struct Voice {
    const AudioSource* source;
    int channel;
  };
  Mix_Chunk* clip(const std::string& name);
  const AudioListener* listener() const;
  int channelOf(const AudioSource& source) const;
  // Master volume times the game's listener volume.
  float overall() const;
  // Sets the channel's volume (and its pan, for a spatial source) for where things are now.
  void place(int channel, const AudioSource& source);
  // Moves the loops' level toward where it belongs: lowered while a spoken line plays.
  void updateDuck(double now);
  void updateTruck(const VehicleSound& truck, double now);
  // Plays a truck sound once on `channel` (-1: any free one) at `gain` of the overall volume.
  void playEffect(int channel, const char* name, float gain);
  static void engineEffect(int channel, void* stream, int length, void* self);
  static void limit(void* self, std::uint8_t* stream, int length);

  std::filesystem::path clipsDir_;
  std::ostream& messages_;
  bool open_ = false;
  int channels_ = 0;          // mixer channels allocated
  int deviceChannels_ = 2;    // samples per frame of the device (2 for stereo)
  Engine* engine_ = nullptr;  // learned from the first component seen
  std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> clips_;
  std::set<std::string> reported_;               // clips already reported as unreadable
  std::vector<const AudioSource*> owner_;        // per mixer channel: the source it plays for
  std::vector<int> level_;                       // per mixer channel: its volume before headroom
  std::set<const AudioSource*> silentPlaying_;   // without a device: what would be playing
  std::vector<const AudioListener*> listeners_;  // active ones, the latest last
  float listenerVolume_ = 1;
  float masterVolume_ = 1;
  bool paused_ = false;
  std::unique_ptr<PeakLimiter> limiter_;  // used on the mixer's thread only
  float duck_ = 1;                        // the steady loops' share of their volume now
  double lastDuck_ = -1;                  // seconds of real time at the last update

  // The engine loop, resampled on the mixer's thread at the pitch the main thread sets.
  Mix_Chunk* engineChunk_ = nullptr;
  std::atomic<float> enginePitch_{1};
  std::atomic<float> engineGain_{0};
  double enginePhase_ = 0;  // frames into the chunk (mixer thread only)
  EngineTone tone_;
  // Indicator relay and speed history of the current truck.
  const void* lastTruck_ = nullptr;  // VehicleSound::id
  double nextTick_ = -1;
  double lastSpeedTime_ = -1;
  float lastSpeed_ = 0;
  double lastCrash_ = -1e9;  // seconds of real time
  float topSpeedSinceStop_ = 0;
  int ticks_ = 0, brakes_ = 0, crashes_ = 0;
};

}  // namespace nh
