#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

class GameManager;

// The lesson cutscene of school level index 2: a correct and a wrong manoeuvre, then the lesson
// begins (`GameManager::Level3_M3`). Runs once its object first becomes active.
class L3Cutscenee : public Behaviour {
 public:
  GameManager* game = nullptr;
  SceneObject* redline = nullptr;  // the red line of the wrong manoeuvre
  SceneObject* correct = nullptr;  // correct-manoeuvre picture
  SceneObject* wrong = nullptr;    // wrong-manoeuvre picture

  void start() override;
  Sequence DElay();

  static void describe(ClassBuilder<L3Cutscenee>& c) {
    c.field("game", &L3Cutscenee::game)
        .field("redline", &L3Cutscenee::redline)
        .field("correct", &L3Cutscenee::correct)
        .field("wrong", &L3Cutscenee::wrong)
        .sequence("DElay", &L3Cutscenee::DElay);
  }
};

}  // namespace nh
