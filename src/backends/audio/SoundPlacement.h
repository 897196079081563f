#pragma once

#include "platform/core/Math.h"

namespace nh {

// How loud, and from which side, a world sound reaches the listener.
class SoundPlacement {
 public:
  // Metres: nearer than this a sound plays at full volume; beyond the second it is silent.
  static constexpr float kFullVolumeDistance = 8;
  static constexpr float kSilentDistance = 200;

  float gain = 1;  // 0..1
  float pan = 0;   // -1 (all left) .. 1 (all right)

  // Inverse-distance fall-off from kFullVolumeDistance, eased to reach 0 at kSilentDistance.
  static float attenuation(float metres);
  // A source at `source` heard by a listener at `listener` facing `facing` (+Z forward, +X right).
  static SoundPlacement place(Vec3 listener, Quat facing, Vec3 source);
};

}  // namespace nh
