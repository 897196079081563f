#include "backends/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "backends/audio/SoundPlacement.h"
#include "platform/components/AudioListener.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Rigidbody.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Caption.h"

namespace nh {

namespace {

constexpr int kEngineChannel = 0;     // the truck's engine loop
constexpr int kTickChannel = 1;       // the indicator relay
constexpr int kReserved = 2;          // channels the sources never get
constexpr int kChannels = 32;         // to start with; doubled when all are busy
constexpr double kTickSeconds = 0.4;  // relay clicks on and off: 0.8 s a blink
// The engine under the music and prompts: its loudest is this share of full volume.
constexpr float kEngineLevel = 0.55f;
// A crash, where the physics reports contacts: a knock that changes the truck's speed by this
// much (m/s) in one step; a kerb's bump or the trailer's tug stays below it. One crash sound
// per knock: the next waits this long (seconds of real time).
constexpr float kCrashImpact = 1.5f;
constexpr double kCrashGap = 0.6;
// Without contacts: this much speed lost (km/h) within one frame, at this rate (km/h per second)
// or more; hard braking stays well below it (about 20 km/h a second).
constexpr float kCrashDrop = 8;
constexpr float kCrashRate = 120;
// Air brakes sound when the truck comes to rest (below 1 km/h) after going at least this fast.
constexpr float kBrakeFrom = 10;

// The loops go down under a voice within this long, and come back over this long (seconds of
// real time): quick enough not to cover the line's first word, slow enough not to pump.
constexpr double kDuckDown = 0.12;
constexpr double kDuckUp = 0.5;

bool spoken(const AudioSource& source) {
  return source.object() && source.object()->get<Caption>() != nullptr;
}
// Music and the like: heard everywhere and steady, so it can give way to a voice.
bool duckable(const AudioSource& source) {
  return source.loop && !source.spatial && !spoken(source);
}

int toMixVolume(float gain) {
  return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

void SdlMixerAudio::ChunkFree::operator()(Mix_Chunk* c) const {
  Mix_FreeChunk(c);
}

SdlMixerAudio::SdlMixerAudio(std::filesystem::path clipsDir, std::ostream& messages)
    : clipsDir_(std::move(clipsDir)), messages_(messages) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    messages_ << "nighthaul: no audio device (" << SDL_GetError()
              << "); the game goes on without sound\n";
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    messages_ << "nighthaul: no audio device (" << Mix_GetError()
              << "); the game goes on without sound\n";
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  int frequency = 0, channelCount = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channelCount);
  deviceChannels_ = std::max(1, channelCount);
  channels_ = Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(kReserved);
  owner_.assign(static_cast<std::size_t>(channels_), nullptr);
  level_.assign(static_cast<std::size_t>(channels_), 0);
  limiter_ = std::make_unique<PeakLimiter>(frequency, deviceChannels_);
  Mix_SetPostMix(&SdlMixerAudio::limit, this);
  engineChunk_ = clip("engine_loop");
}

SdlMixerAudio::~SdlMixerAudio() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_SetPostMix(nullptr, nullptr);
  clips_.clear();  // chunks go before the device does
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudio::clip(const std::string& name) {
  if (!open_ || name.empty()) return nullptr;
  if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
  if (reported_.contains(name)) return nullptr;
  const std::filesystem::path file = clipsDir_ / (name + ".ogg");
  Mix_Chunk* c = Mix_LoadWAV(file.c_str());
  if (!c) {
    reported_.insert(name);
    messages_ << "nighthaul: the sound clip \"" << name << "\" cannot be played (" << file.string()
              << ": " << Mix_GetError() << ")\n";
    return nullptr;
  }
  return clips_.emplace(name, std::unique_ptr<Mix_Chunk, ChunkFree>(c)).first->second.get();
}

const AudioListener* SdlMixerAudio::listener() const {
  return listeners_.empty() ? nullptr : listeners_.back();
}

int SdlMixerAudio::channelOf(const AudioSource& source) const {
  const auto it = std::find(owner_.begin(), owner_.end(), &source);
  return it == owner_.end() ? -1 : static_cast<int>(it - owner_.begin());
}

void SdlMixerAudio::componentActivated(Component& component) {
  engine_ = &component.engine();
  if (auto* l = dynamic_cast<AudioListener*>(&component)) {
    std::erase(listeners_, l);
    listeners_.push_back(l);
  }
}

void SdlMixerAudio::componentDeactivated(Component& component) {
  if (auto* l = dynamic_cast<AudioListener*>(&component)) std::erase(listeners_, l);
  if (auto* s = dynamic_cast<AudioSource*>(&component)) stop(*s);
}

void SdlMixerAudio::componentDestroyed(Component& component) {
  componentDeactivated(component);
}

void SdlMixerAudio::play(AudioSource& source) {
  engine_ = &source.engine();
  if (!open_) {
    silentPlaying_.insert(&source);
    return;
  }
  stop(source);  // a play starts the clip again from its beginning
  Mix_Chunk* c = clip(source.clip.name);
  if (!c) return;
  int ch = Mix_PlayChannel(-1, c, source.loop ? -1 : 0);
  if (ch < 0) {  // every channel busy: make more
    channels_ = Mix_AllocateChannels(channels_ * 2);
    owner_.resize(static_cast<std::size_t>(channels_), nullptr);
    level_.resize(static_cast<std::size_t>(channels_), 0);
    ch = Mix_PlayChannel(-1, c, source.loop ? -1 : 0);
  }
  if (ch < 0) return;
  owner_[static_cast<std::size_t>(ch)] = &source;
  place(ch, source);
}

void SdlMixerAudio::stop(AudioSource& source) {
  silentPlaying_.erase(&source);
  const int ch = channelOf(source);
  if (ch < 0) return;
  owner_[static_cast<std::size_t>(ch)] = nullptr;
  Mix_HaltChannel(ch);
}

bool SdlMixerAudio::playing(const AudioSource& source) const {
  if (!open_) return silentPlaying_.contains(&source);
  const int ch = channelOf(source);
  return ch >= 0 && Mix_Playing(ch) != 0;
}

std::string SdlMixerAudio::playingClip(const AudioSource& source) const {
  const int ch = channelOf(source);
  if (ch < 0 || !Mix_Playing(ch)) return "";
  const Mix_Chunk* c = Mix_GetChunk(ch);
  for (const auto& [name, chunk] : clips_) {
    if (chunk.get() == c) return name;
  }
  return "";
}

int SdlMixerAudio::channelVolume(const AudioSource& source) const {
  const int ch = channelOf(source);
  return ch >= 0 && Mix_Playing(ch) ? level_[static_cast<std::size_t>(ch)] : -1;
}

bool SdlMixerAudio::enginePlaying() const {
  return open_ && Mix_Playing(kEngineChannel) != 0;
}

float SdlMixerAudio::overall() const {
  return std::clamp(masterVolume_, 0.0f, 1.0f) * std::clamp(listenerVolume_, 0.0f, 1.0f);
}

void SdlMixerAudio::place(int channel, const AudioSource& source) {
  float gain = overall() * std::clamp(source.volume, 0.0f, 1.0f);
  if (duckable(source)) gain *= duck_;
  const AudioListener* l = listener();
  if (source.spatial && l && l->object() && source.object()) {
    const SceneObject& ear = *l->object();
    const SoundPlacement p =
        SoundPlacement::place(ear.position(), ear.rotation(), source.object()->position());
    gain *= p.gain;
    // Never all in one ear: the far side keeps 40 %.
    const auto side = [](float x) { return static_cast<Uint8>(std::lround(255 * (1 - 0.6f * x))); };
    Mix_SetPanning(channel, side(std::max(p.pan, 0.0f)), side(std::max(-p.pan, 0.0f)));
  }
  level_[static_cast<std::size_t>(channel)] = toMixVolume(gain);
  Mix_Volume(channel, toMixVolume(gain * PeakLimiter::kHeadroom));
}

void SdlMixerAudio::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (!open_) return;
  if (paused) {
    Mix_Pause(-1);  // only what plays now; a channel started later plays
    return;
  }
  Mix_Resume(-1);
  // The truck's history starts again: a stop during the pause is no crash, no brakes' hiss.
  lastSpeedTime_ = -1;
  nextTick_ = -1;
}

void SdlMixerAudio::updateDuck(double now) {
  bool speaking = false;
  for (int ch = kReserved; ch < channels_ && !speaking; ++ch) {
    const AudioSource* s = owner_[static_cast<std::size_t>(ch)];
    speaking = s && spoken(*s) && Mix_Playing(ch) != 0;
  }
  const double dt = lastDuck_ < 0 ? 0 : std::clamp(now - lastDuck_, 0.0, 0.25);
  lastDuck_ = now;
  const float target = speaking ? kVoiceDuck : 1;
  const auto step = static_cast<float>(dt * (1 - kVoiceDuck) / (speaking ? kDuckDown : kDuckUp));
  duck_ = duck_ > target ? std::max(target, duck_ - step) : std::min(target, duck_ + step);
}

void SdlMixerAudio::update(const VehicleSound& truck) {
  if (!open_ || !engine_) return;
  updateDuck(engine_->time().unscaledTime);
  for (int ch = kReserved; ch < channels_; ++ch) {
    const AudioSource* s = owner_[static_cast<std::size_t>(ch)];
    if (!s) continue;
    if (!Mix_Playing(ch)) {
      owner_[static_cast<std::size_t>(ch)] = nullptr;  // a clip that ended by itself
      continue;
    }
    place(ch, *s);
  }
  if (!paused_) updateTruck(truck, engine_->time().unscaledTime);
}

void SdlMixerAudio::playEffect(int channel, const char* name, float gain) {
  Mix_Chunk* c = clip(name);
  if (!c) return;
  const int ch = Mix_PlayChannel(channel, c, 0);
  if (ch >= 0) Mix_Volume(ch, toMixVolume(gain * overall() * PeakLimiter::kHeadroom));
}

void SdlMixerAudio::updateTruck(const VehicleSound& truck, double now) {
  if (truck.id != lastTruck_) {  // a new truck starts with no history
    lastTruck_ = truck.id;
    lastSpeedTime_ = -1;
    topSpeedSinceStop_ = 0;
    nextTick_ = -1;
  }
  const float speed = truck.speedKmh;

  // Engine.
  if (truck.present() && truck.engineRunning && engineChunk_) {
    tone_ = EngineTone::at(speed, truck.throttle);
    enginePitch_.store(tone_.pitch);
    engineGain_.store(tone_.volume * kEngineLevel * overall() * PeakLimiter::kHeadroom);
    if (!Mix_Playing(kEngineChannel)) {
      enginePhase_ = 0;
      Mix_PlayChannel(kEngineChannel, engineChunk_, -1);
      // Halting a channel drops its effects, so the resampler goes on with every start.
      Mix_RegisterEffect(kEngineChannel, &SdlMixerAudio::engineEffect, nullptr, this);
    }
  } else if (Mix_Playing(kEngineChannel)) {
    Mix_HaltChannel(kEngineChannel);
  }

  // Indicator relay: a click each time the lamps go on or off.
  if (truck.present() && truck.indicating) {
    if (nextTick_ < 0) nextTick_ = now;
    if (now >= nextTick_) {
      playEffect(kTickChannel, "indicator_tick", 0.8f);
      ++ticks_;
      nextTick_ = std::max(nextTick_ + kTickSeconds, now);
    }
  } else {
    nextTick_ = -1;
  }

  // Crash from the physics' contacts (else from the speed's history), and air brakes.
  if (truck.present()) {
    bool crash = false;
    if (engine_->physics().reportsImpacts()) {
      crash = truck.impactSpeed >= kCrashImpact && now >= lastCrash_ + kCrashGap;
    } else if (lastSpeedTime_ >= 0 && now > lastSpeedTime_) {
      const float drop = lastSpeed_ - speed;
      crash = drop >= kCrashDrop && drop / static_cast<float>(now - lastSpeedTime_) >= kCrashRate;
    }
    if (crash) {
      playEffect(-1, "collision", 1);
      ++crashes_;
      lastCrash_ = now;
    }
    topSpeedSinceStop_ = std::max(topSpeedSinceStop_, speed);
    if (speed < 1 && topSpeedSinceStop_ >= kBrakeFrom) {
      playEffect(-1, "brake_hiss", 0.7f);
      ++brakes_;
      topSpeedSinceStop_ = 0;
    }
    lastSpeed_ = speed;
    lastSpeedTime_ = now;
  }
}

// On the mixer's thread: replaces the channel's samples with the engine loop read at the pitch
// the main thread last set, so the engine can rev without a clip per pitch.
void SdlMixerAudio::engineEffect(int, void* stream, int length, void* self) {
  auto& a = *static_cast<SdlMixerAudio*>(self);
  const int ch = a.deviceChannels_;
  const auto* src = reinterpret_cast<const Sint16*>(a.engineChunk_->abuf);
  const auto srcFrames = static_cast<long>(a.engineChunk_->alen / (sizeof(Sint16) * ch));
  auto* out = static_cast<Sint16*>(stream);
  const long frames = length / static_cast<long>(sizeof(Sint16) * ch);
  if (srcFrames < 2) {
    std::fill(out, out + frames * ch, Sint16{0});
    return;
  }
  const double pitch = a.enginePitch_.load();
  const float gain = a.engineGain_.load();
  double phase = a.enginePhase_;
  for (long f = 0; f < frames; ++f) {
    const long i0 = static_cast<long>(phase);
    const long i1 = (i0 + 1) % srcFrames;
    const auto t = static_cast<float>(phase - static_cast<double>(i0));
    for (int c = 0; c < ch; ++c) {
      const float s = src[i0 * ch + c] * (1 - t) + src[i1 * ch + c] * t;
      out[f * ch + c] = static_cast<Sint16>(std::clamp(s * gain, -32768.0f, 32767.0f));
    }
    phase += pitch;
    while (phase >= static_cast<double>(srcFrames)) phase -= static_cast<double>(srcFrames);
  }
  a.enginePhase_ = phase;
}

// On the mixer's thread, once the channels are mixed: back to their level, held under the ceiling.
void SdlMixerAudio::limit(void* self, std::uint8_t* stream, int length) {
  auto& a = *static_cast<SdlMixerAudio*>(self);
  a.limiter_->process(reinterpret_cast<std::int16_t*>(stream),
                      length / static_cast<long>(sizeof(std::int16_t) * a.deviceChannels_));
}

}  // namespace nh
