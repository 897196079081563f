#pragma once

#include "platform/components/AnimationClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// Plays an authored cutscene: a timeline of tracks over the player's own subtree (camera moves,
// camera cuts, props switched on and off). Enabling the player starts its timeline from the
// beginning. The timeline's clock is the game time since that start (so the pose and `duration`
// agree); the timeline is written while the player is enabled and its object active, and holds
// its pose otherwise. A player enabled in the scene file starts when its object first becomes
// active.
class CutscenePlayer : public Behaviour {
 public:
  float duration = 0;  // seconds of game time; 0 plays until disabled
  AnimationClip timeline;

  void setEnabled(bool enabled) override;
  bool playing() const;
  int timesStarted() const { return starts_; }
  // Seconds of game time since the timeline last started.
  double elapsed() const;

  void onEnable() override;
  void frame() override;

  static void describe(ClassBuilder<CutscenePlayer>& c) {
    c.field("duration", &CutscenePlayer::duration).field("timeline", &CutscenePlayer::timeline);
  }

 private:
  void begin();

  double startedAt_ = 0;  // game time
  int starts_ = 0;
  AnimationClip::Cursor cursor_;
};

}  // namespace nh
