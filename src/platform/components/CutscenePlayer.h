#pragma once

#include "platform/core/Registry.h"

namespace nh {

// Plays an authored cutscene. Enabling the player starts its cutscene from the beginning.
class CutscenePlayer : public Component {
 public:
  float duration = 0;  // seconds of game time; 0 plays until disabled

  void setEnabled(bool enabled) override;
  bool playing() const;
  int timesStarted() const { return starts_; }

  static void describe(ClassBuilder<CutscenePlayer>& c) {
    c.field("duration", &CutscenePlayer::duration);
  }

 private:
  double startedAt_ = 0;  // game time
  int starts_ = 0;
};

}  // namespace nh
