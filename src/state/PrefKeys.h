#pragma once

#include <string>
#include <string_view>

namespace nh::keys {

// Every preference key of the game, spelt exactly as stored. Reading a missing integer gives 0.
inline constexpr std::string_view TotalCash = "TotalCash";          // cash balance, whole coins
inline constexpr std::string_view VehiclePrefix = "Vehicle";        // + n: 1 = vehicle n owned
inline constexpr std::string_view UnlockAllCars = "UnlockAllCars";  // 1: garage owns every vehicle
inline constexpr std::string_view Modes = "Modes";                  // 0 off-road, 1 city, 2 school
inline constexpr std::string_view UnlockLevelPrefix = "UnlockLevel";      // + n: city level done
inline constexpr std::string_view UnlockLevelM3Prefix = "UnlockLevelM3";  // + n: lesson done
inline constexpr std::string_view UnlockLevelparkingPrefix = "UnlockLevelparking";  // + n: parking
inline constexpr std::string_view LevelOkay = "LevelOkay";  // off-road stage 1..10; 11 = route done
inline constexpr std::string_view Music = "Music";          // sound switch: 0 on, 1 off
inline constexpr std::string_view MyControl = "MyControl";  // 0 steering wheel, 1 touch buttons
inline constexpr std::string_view Tmusic = "Tmusic";        // in-game music: 5 on, 6 off
inline constexpr std::string_view maingarage = "maingarage";  // 3: main menu opens on its panels
inline constexpr std::string_view Level = "Level";            // string, always "0"
inline constexpr std::string_view Levelparking = "Levelparking";  // string, always "0"

// Values of the switches.
inline constexpr int kMusicOn = 0;
inline constexpr int kMusicOff = 1;
inline constexpr int kTmusicOn = 5;
inline constexpr int kTmusicOff = 6;
inline constexpr int kMainGarage = 3;
inline constexpr int kModeOffroad = 0;
inline constexpr int kModeCity = 1;
inline constexpr int kModeSchool = 2;
inline constexpr int kOffroadRouteDone = 11;

// A numbered family key: the prefix directly followed by the decimal index ("Vehicle0").
inline std::string numbered(std::string_view prefix, int index) {
  return std::string(prefix) + std::to_string(index);
}
// A flag of a numbered family counts as set only when it reads exactly 1.
inline constexpr int kFlagSet = 1;

}  // namespace nh::keys
