#pragma once

#include <cstdint>

namespace nh {

// The last stage of the mix. The channels are mixed `kHeadroom` below their level, so that a horn
// over the music and the engine adds up without reaching full scale in the mixer; this stage
// brings the mix back up and, where it would pass `kCeiling`, turns it down at once (no sample
// goes over) and lets it back up over `kReleaseSeconds`.
class PeakLimiter {
 public:
  // The share of their level the channels are mixed at (-6 dB).
  static constexpr float kHeadroom = 0.5f;
  // The loudest sample the limiter lets out, of full scale: -1.2 dBFS, so that a rounding
  // never reaches -1 dBFS.
  static constexpr float kCeiling = 0.87f;
  static constexpr double kReleaseSeconds = 0.08;

  PeakLimiter(int rate, int channels);

  // Limits `frames` frames of interleaved signed 16-bit samples in place.
  void process(std::int16_t* samples, long frames);
  // The gain now applied on top of bringing the mix back up: 1 when nothing is being held down.
  float gain() const { return gain_; }

 private:
  int channels_;
  float release_;  // share of the way back to 1 the gain goes in one frame
  float gain_ = 1;
};

}  // namespace nh
