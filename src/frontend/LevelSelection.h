#pragma once

#include "frontend/LevelSelectScreen.h"

namespace nh {

// City level selection screen ("Level_Selection"); shared logic in LevelSelectScreen.
class LevelSelection : public LevelSelectScreen<LevelSelection> {
 public:
  static int LevelNo;  // chosen 0-based level index; lives across scene loads, not saved
  static constexpr const LevelScreenTable& kTable = levelscreens::kCity;

  void UnlockLevels() { unlockPass(); }
  void SceneLoad01() { sceneLoad(); }

  static void describe(ClassBuilder<LevelSelection>& c) {
    describeScreen(c);
    c.op(std::string(kTable.unlockOp), &LevelSelection::UnlockLevels)
        .op(std::string(kTable.sceneLoadOp), &LevelSelection::SceneLoad01);
  }
};

}  // namespace nh
