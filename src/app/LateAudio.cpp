/*
 * Stands in for a sound output that another thread is opening. Until it arrives, the hooks record
 * live audio components in seen_ and play requests in waiting_; update() polls the future, replays
 * both lists into the real output and clears them. From then on calls are forwarded. Both lists
 * hold raw pointers, so a component must be reported destroyed before it goes.
 */
#include "app/LateAudio.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "platform/components/AudioListener.h"
#include "platform/components/AudioSource.h"

namespace nh {

namespace {

bool isAudio(const Component& c) {
  return dynamic_cast<const AudioSource*>(&c) || dynamic_cast<const AudioListener*>(&c);
}

}  // namespace

LateAudio::LateAudio(std::future<std::unique_ptr<AudioOutput>> pending, Arrived arrived)
    : pending_(std::move(pending)), arrived_(std::move(arrived)) {}

void LateAudio::componentAdded(Component& component) {
  if (out_) return out_->componentAdded(component);
  // A component reported twice keeps one entry, so the replay adds it once.
  if (isAudio(component) && std::none_of(seen_.begin(), seen_.end(), [&](const Seen& s) {
        return s.component == &component;
      })) {
    seen_.push_back({&component});
  }
}

void LateAudio::componentActivated(Component& component) {
  if (out_) return out_->componentActivated(component);
  if (!isAudio(component)) return;
  // Makes sure there is an entry, so the search below cannot end at end().
  componentAdded(component);
  // The latest active listener is the one heard: keep the order of activation.
  const auto it = std::find_if(seen_.begin(), seen_.end(),
                               [&](const Seen& s) { return s.component == &component; });
  // Copied before the erase, which invalidates `it`. With A and B recorded in that order,
  // activating A leaves B, A, and the replay activates A last.
  Seen s = *it;
  s.active = true;
  seen_.erase(it);
  seen_.push_back(s);
}

void LateAudio::componentDeactivated(Component& component) {
  if (out_) return out_->componentDeactivated(component);
  for (Seen& s : seen_) {
    // The entry stays: an inactive component still has to be added in the replay.
    if (s.component == &component) s.active = false;
  }
  // The engine stops a source that goes inactive; so does the real output's hook.
  if (auto* source = dynamic_cast<AudioSource*>(&component)) std::erase(waiting_, source);
}

void LateAudio::componentDestroyed(Component& component) {
  if (out_) return out_->componentDestroyed(component);
  forget(component);
}

void LateAudio::sceneEnded(Scene& scene) {
  if (out_) out_->sceneEnded(scene);
}

void LateAudio::forget(Component& component) {
  std::erase_if(seen_, [&](const Seen& s) { return s.component == &component; });
  if (auto* source = dynamic_cast<AudioSource*>(&component)) std::erase(waiting_, source);
}

void LateAudio::play(AudioSource& source) {
  if (out_) return out_->play(source);
  // A second request moves the source to the end and keeps it single: A, B and then A again gives
  // B, A.
  std::erase(waiting_, &source);
  waiting_.push_back(&source);
}

void LateAudio::stop(AudioSource& source) {
  if (out_) return out_->stop(source);
  std::erase(waiting_, &source);
}

bool LateAudio::playing(const AudioSource& source) const {
  if (out_) return out_->playing(source);
  return std::find(waiting_.begin(), waiting_.end(), &source) != waiting_.end();
}

void LateAudio::setListenerVolume(float volume) {
  listenerVolume_ = volume;
  if (out_) out_->setListenerVolume(volume);
}

void LateAudio::update(const VehicleSound& truck) {
  // A zero wait only polls, so the frame never blocks. get() leaves the future invalid, so this
  // block runs at most once.
  if (!out_ && pending_.valid() &&
      pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    try {
      // Rethrows whatever the opening thread threw.
      out_ = pending_.get();
    } catch (const std::exception&) {
      out_.reset();  // no device after all: silent, as without a sound card
    }
    if (out_) {
      // Goes first, so the owner can set up the output before a source starts. Components follow,
      // then the volume, and the waiting sources last, once the output knows them.
      if (arrived_) arrived_(*out_);
      for (const Seen& s : seen_) {
        out_->componentAdded(*s.component);
        if (s.active) out_->componentActivated(*s.component);
      }
      out_->setListenerVolume(listenerVolume_);
      for (AudioSource* source : waiting_) out_->play(*source);
    }
    seen_.clear();
    waiting_.clear();
  }
  if (out_) out_->update(truck);
}

}  // namespace nh
