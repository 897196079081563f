#pragma once

#include <string_view>

#include "state/PrefKeys.h"

namespace nh {

// What the back button of a level selection screen does with the bottom-left banner.
enum class BackBanner { Hide, Keep, HideWithMemoryFlag };

// Everything that tells the three level selection screens apart; the rest is shared logic
// (LevelSelectScreen).
struct LevelScreenTable {
  std::string_view stringKey;     // string key stored as "0" at every start
  std::string_view unlockPrefix;  // + level index: 1 once that level has been completed
  std::string_view unlockOp;      // name of the unlock pass operation
  std::string_view sceneLoadOp;   // name of the delayed call that loads the level's scene
  double sceneLoadSeconds;        // game time from choosing a level to its scene load
  std::string_view targetScene;   // scene that plays the chosen level
  bool adsWithoutMemoryFlag;      // flag clear: interstitial, then hide the bottom-left banner
  BackBanner backBanner;
};

namespace levelscreens {

// City levels ("Level_Selection").
inline constexpr LevelScreenTable kCity{
    .stringKey = keys::Level,
    .unlockPrefix = keys::UnlockLevelPrefix,
    .unlockOp = "UnlockLevels",
    .sceneLoadOp = "SceneLoad01",
    .sceneLoadSeconds = 6,
    .targetScene = "scene_night",
    .adsWithoutMemoryFlag = true,
    .backBanner = BackBanner::Hide,
};
// School lessons ("Level_Selection School").
inline constexpr LevelScreenTable kSchool{
    .stringKey = keys::Level,
    .unlockPrefix = keys::UnlockLevelM3Prefix,
    .unlockOp = "UnlockLevels",
    .sceneLoadOp = "SceneLoad01",
    .sceneLoadSeconds = 4,
    .targetScene = "scene_night",
    .adsWithoutMemoryFlag = true,
    .backBanner = BackBanner::Keep,
};
// Parking levels ("Level_Selection_Parking"): no ads on a choice without the memory flag.
inline constexpr LevelScreenTable kParking{
    .stringKey = keys::Levelparking,
    .unlockPrefix = keys::UnlockLevelparkingPrefix,
    .unlockOp = "UnlockLevels_Parking",
    .sceneLoadOp = "SceneLoad02",
    .sceneLoadSeconds = 6,
    .targetScene = "scenenightParking",
    .adsWithoutMemoryFlag = false,
    .backBanner = BackBanner::HideWithMemoryFlag,
};

}  // namespace levelscreens

}  // namespace nh
