#pragma once

#include "frontend/LevelSelectScreen.h"

namespace nh {

// Parking level selection screen ("Level_Selection_Parking"); shared logic in LevelSelectScreen.
class LevelSelection_Parking : public LevelSelectScreen<LevelSelection_Parking> {
 public:
  static int LevelNo;  // chosen 0-based level index; lives across scene loads, not saved
  static constexpr const LevelScreenTable& kTable = levelscreens::kParking;

  void UnlockLevels_Parking() { unlockPass(); }
  void SceneLoad02() { sceneLoad(); }

  static void describe(ClassBuilder<LevelSelection_Parking>& c) {
    describeScreen(c);
    c.op(std::string(kTable.unlockOp), &LevelSelection_Parking::UnlockLevels_Parking)
        .op(std::string(kTable.sceneLoadOp), &LevelSelection_Parking::SceneLoad02);
  }
};

}  // namespace nh
