#include "backends/audio/EngineTone.h"

#include <algorithm>
#include <cmath>

namespace nh {

EngineTone EngineTone::at(float speedKmh, float throttle) {
  const float speed = std::isfinite(speedKmh) ? std::max(0.0f, speedKmh) : 0;
  const float pedal = std::isfinite(throttle) ? std::clamp(std::abs(throttle), 0.0f, 1.0f) : 0;
  // Engine revolutions as a share of the range from idle (0) to the top of a gear (1).
  float revs = 1;
  float low = 0;
  for (float top : kGearTops) {
    if (speed <= top) {
      // Each gear starts a little above idle, the first from idle itself.
      const float start = low == 0 ? 0.0f : 0.35f;
      revs = start + (1 - start) * (speed - low) / (top - low);
      break;
    }
    low = top;
  }
  // Pressing the pedal at low revs raises them (a revving engine or a clutch slipping).
  revs = std::max(revs, 0.45f * pedal);
  EngineTone t;
  t.pitch = 1 + (kMaxPitch - 1) * std::clamp(revs, 0.0f, 1.0f);
  t.volume = 0.45f + 0.35f * pedal + 0.2f * std::clamp(revs, 0.0f, 1.0f);
  return t;
}

}  // namespace nh
