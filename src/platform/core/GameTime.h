#pragma once

namespace nh {

// The clocks, as behaviours read them. All in seconds.
struct GameTime {
  double time = 0;          // game time: stops while timeScale is 0
  double deltaTime = 0;     // game time of the current frame (or the fixed step inside one)
  double unscaledTime = 0;  // real time of the run (the frame clock)
  double unscaledDeltaTime = 0;
  double timeScale = 1;
  double fixedDeltaTime = 0.02;  // the physics step, in game time
  double fixedTime = 0;          // game time of the last physics step
  long long frameCount = 0;
};

}  // namespace nh
