#pragma once

#include "frontend/LevelSelectScreen.h"

namespace nh {

// School lesson selection screen ("Level_Selection School"); shared logic in LevelSelectScreen.
class LevelSelectionM3 : public LevelSelectScreen<LevelSelectionM3> {
 public:
  static int LevelNo;  // chosen 0-based level index; lives across scene loads, not saved
  static constexpr const LevelScreenTable& kTable = levelscreens::kSchool;

  void UnlockLevels() { unlockPass(); }
  void SceneLoad01() { sceneLoad(); }

  static void describe(ClassBuilder<LevelSelectionM3>& c) {
    describeScreen(c);
    c.op(std::string(kTable.unlockOp), &LevelSelectionM3::UnlockLevels)
        .op(std::string(kTable.sceneLoadOp), &LevelSelectionM3::SceneLoad01);
  }
};

}  // namespace nh
