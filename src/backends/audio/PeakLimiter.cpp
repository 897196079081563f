/*
 * One gain, kept between calls so that consecutive buffers join without a jump, follows each
 * frame's loudest channel down at once and creeps back towards 1.
 */
#include "backends/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace nh {

// At 44100 Hz release_ is about 1/3528, closing some 63 % of the gap to 1 within kReleaseSeconds.
PeakLimiter::PeakLimiter(int rate, int channels)
    : channels_(std::max(1, channels)),
      release_(static_cast<float>(1 - std::exp(-1 / (kReleaseSeconds * std::max(1, rate))))) {}

void PeakLimiter::process(std::int16_t* samples, long frames) {
  constexpr float kMakeUp = 1 / kHeadroom;
  constexpr float kFull = 32768;
  for (long f = 0; f < frames; ++f) {
    std::int16_t* frame = samples + f * channels_;
    int peak = 0;  // both sides held down alike, so the sound stays where it was placed
    for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::abs(int{frame[c]}));
    const float level = static_cast<float>(peak) * kMakeUp / kFull;
    // A peak of 32768 gives level 2 and allowed 0.435, so scale is at most 0.87 and the sample
    // leaves no louder than 28508.
    const float allowed = level > kCeiling ? kCeiling / level : 1.0f;
    gain_ = std::min(allowed, gain_ + (1 - gain_) * release_);
    const float scale = kMakeUp * gain_;
    for (int c = 0; c < channels_; ++c) {
      frame[c] = static_cast<std::int16_t>(
          std::clamp(std::lround(frame[c] * scale), long{-32768}, long{32767}));
    }
  }
}

}  // namespace nh
