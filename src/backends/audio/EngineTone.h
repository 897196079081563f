#pragma once

namespace nh {

// The truck engine's sound from its road speed and throttle: a five-gear box, so the pitch climbs
// through each gear and drops at the change; more throttle is louder and revs higher at rest.
class EngineTone {
 public:
  float pitch = 1;   // playback rate of the idle loop: 1 at idle
  float volume = 0;  // 0..1

  // Top speed of each gear, km/h.
  static constexpr float kGearTops[5] = {12, 25, 42, 65, 100};
  static constexpr float kMaxPitch = 2.6f;  // at the top of a gear

  static EngineTone at(float speedKmh, float throttle);
};

}  // namespace nh
