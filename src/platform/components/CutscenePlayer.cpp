#include "platform/components/CutscenePlayer.h"

#include "platform/core/Engine.h"

namespace nh {

void CutscenePlayer::setEnabled(bool enabled) {
  if (enabled && !enabled_) {
    startedAt_ = attached() ? engine().time().time : 0;
    ++starts_;
  }
  Component::setEnabled(enabled);
}

bool CutscenePlayer::playing() const {
  if (!isActiveAndEnabled() || starts_ == 0) return false;
  return duration <= 0 || engine().time().time - startedAt_ < duration;
}

}  // namespace nh
