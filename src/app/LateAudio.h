#pragma once

#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "platform/backend/AudioOutput.h"

namespace nh {

class AudioSource;

// The engine's sound output while the real one is still opening on another thread (a sound
// device can take a good tenth of a second to find): the first frames are drawn without waiting
// for it. Until it arrives, the audio components that come and go are kept, and so are the
// sources asked to play (they count as playing). At the first frame step after it is ready, the
// real output hears of the live listeners and sources as if it had been there from the start,
// gets the listener volume, and starts the sources still waiting to play; from then on every call
// goes straight to it.
class LateAudio : public AudioOutput {
 public:
  // Called once, on the engine's thread, when the output arrives (before anything is replayed).
  using Arrived = std::function<void(AudioOutput&)>;
  // A future from std::async waits for its thread when it is dropped, so a LateAudio that goes
  // first never leaves the device half open. An output that cannot come (an empty one, a thread
  // that threw) leaves the game silent.
  LateAudio(std::future<std::unique_ptr<AudioOutput>> pending, Arrived arrived);
  LateAudio(const LateAudio&) = delete;
  LateAudio& operator=(const LateAudio&) = delete;

  // The real output, or nullptr while it is still opening.
  AudioOutput* output() const { return out_.get(); }

  void componentAdded(Component& component) override;
  void componentActivated(Component& component) override;
  void componentDeactivated(Component& component) override;
  void componentDestroyed(Component& component) override;
  void sceneEnded(Scene& scene) override;
  void play(AudioSource& source) override;
  void stop(AudioSource& source) override;
  bool playing(const AudioSource& source) const override;
  void setListenerVolume(float volume) override;
  // Takes the real output once it is ready, then updates it.
  void update(const VehicleSound& truck) override;

 private:
  // An audio component seen so far, in the order it came.
  struct Seen {
    Component* component = nullptr;
    bool active = false;
  };
  void forget(Component& component);

  std::future<std::unique_ptr<AudioOutput>> pending_;
  Arrived arrived_;
  std::unique_ptr<AudioOutput> out_;
  std::vector<Seen> seen_;             // listeners and sources only: a few dozen
  std::vector<AudioSource*> waiting_;  // asked to play, in order, not stopped since
  float listenerVolume_ = 1;
};

}  // namespace nh
