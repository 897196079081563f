#pragma once

namespace nh::drag {

// Linear drag of a truck's physics body: the brake of the whole game.
inline constexpr float kDriving = 0.01f;  // normal driving
inline constexpr float kSlowing = 2;      // slowing for a cutscene
inline constexpr float kSignal = 8;       // slowing at a traffic signal
inline constexpr float kHold = 10;        // pause, and a speed failure
inline constexpr float kBraking = 12;     // braking to a stop: finishes and camera views
inline constexpr float kHardStop = 20;    // fail volumes and lifts

}  // namespace nh::drag
