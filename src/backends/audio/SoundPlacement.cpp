/*
 * Turns a source's offset into the listener's frame; its length sets gain, its sideways share sets
 * pan.
 */
#include "backends/audio/SoundPlacement.h"

#include <algorithm>

namespace nh {

float SoundPlacement::attenuation(float metres) {
  if (!(metres > kFullVolumeDistance)) return 1;  // NaN counts as near: never a silent glitch
  if (metres >= kSilentDistance) return 0;
  // At 20 m: 0.4 * 180 / 192 = 0.375.
  return kFullVolumeDistance / metres * (kSilentDistance - metres) /
         (kSilentDistance - kFullVolumeDistance);
}

SoundPlacement SoundPlacement::place(Vec3 listener, Quat facing, Vec3 source) {
  const Vec3 local = facing.inverse().rotate(source - listener);
  const float d = local.length();
  SoundPlacement p;
  p.gain = attenuation(d);
  // A source on top of the listener has no direction to divide out, so it plays centred.
  p.pan = d > Vec3::kDirectionEpsilon ? std::clamp(local.x / d, -1.0f, 1.0f) : 0;
  return p;
}

}  // namespace nh
