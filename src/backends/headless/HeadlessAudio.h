#pragma once

#include <vector>

#include "platform/backend/AudioOutput.h"

namespace nh {

// The sound output of headless runs: plays nothing, only keeps which sources would be sounding
// (the event log shows plays and stops).
class HeadlessAudio : public AudioOutput {
 public:
  void componentDeactivated(Component& component) override;
  void componentDestroyed(Component& component) override;

  void play(AudioSource& source) override;
  void stop(AudioSource& source) override;
  bool playing(const AudioSource& source) const override;
  void setListenerVolume(float volume) override { listenerVolume_ = volume; }
  void update(const VehicleSound&) override {}

  float listenerVolume() const { return listenerVolume_; }
  std::size_t playingCount() const { return playing_.size(); }

 private:
  std::vector<const AudioSource*> playing_;
  float listenerVolume_ = 1;
};

}  // namespace nh
