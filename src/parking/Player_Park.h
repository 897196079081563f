#pragma once

#include "parking/GameManagerParking.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

class Collider;

// The trigger behaviour of each parking truck: fail, finish and lift volumes.
class Player_Park : public Behaviour {
 public:
  GameManagerParking* Game = nullptr;

  void triggerEnter(Collider& other) override;

  Sequence Delayforfialpng();
  Sequence DelayForLevelComplete();
  // `liftVolume` is the volume that started the lift; the hold does not depend on it.
  Sequence DelayLitUpp(SceneObject* liftVolume);

  static void describe(ClassBuilder<Player_Park>& c) {
    c.field("Game", &Player_Park::Game)
        .sequence("Delayforfialpng", &Player_Park::Delayforfialpng)
        .sequence("DelayForLevelComplete", &Player_Park::DelayForLevelComplete);
  }

 private:
  void setDrag(float drag);
  SceneObject* gamePanel(int index) const;

  // A parking pays once per scene load: set when the first finish sequence starts.
  bool finishStarted_ = false;
};

}  // namespace nh
