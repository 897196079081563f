/*
 * Keeps a cutscene's clock as a start time subtracted from game time, and writes the timeline's
 * pose from it each frame.
 */
#include "platform/components/CutscenePlayer.h"

#include "platform/core/Engine.h"

namespace nh {

void CutscenePlayer::begin() {
  startedAt_ = attached() ? engine().time().time : 0;
  ++starts_;
  cursor_ = {};
}

void CutscenePlayer::setEnabled(bool enabled) {
  // Begins before the base class reports the change, so onEnable finds a start already counted and
  // does not begin twice.
  if (enabled && !enabled_) begin();
  Behaviour::setEnabled(enabled);
}

void CutscenePlayer::onEnable() {
  if (starts_ == 0) begin();
}

double CutscenePlayer::elapsed() const {
  return starts_ == 0 || !attached() ? 0 : engine().time().time - startedAt_;
}

bool CutscenePlayer::playing() const {
  if (!isActiveAndEnabled() || starts_ == 0) return false;
  return duration <= 0 || elapsed() < duration;
}

void CutscenePlayer::frame() {
  if (!timeline.empty()) timeline.apply(*object(), timeline.clipTime(elapsed()), cursor_);
}

}  // namespace nh
