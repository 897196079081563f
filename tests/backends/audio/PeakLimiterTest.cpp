#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "backends/audio/PeakLimiter.h"

namespace nh {
namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979;

// Stereo frames of a sine at `level` of full scale as the mixer leaves them (with headroom).
std::vector<std::int16_t> sine(double level, double hz, double seconds) {
  std::vector<std::int16_t> out;
  const auto frames = static_cast<long>(seconds * kRate);
  for (long f = 0; f < frames; ++f) {
    const double v = level * std::sin(2 * kPi * hz * static_cast<double>(f) / kRate);
    const auto s = static_cast<std::int16_t>(std::lround(v * 32767));
    out.push_back(s);
    out.push_back(static_cast<std::int16_t>(-s));
  }
  return out;
}

int peakOf(const std::vector<std::int16_t>& v, std::size_t from = 0) {
  int top = 0;
  for (std::size_t i = from; i < v.size(); ++i) top = std::max(top, std::abs(int{v[i]}));
  return top;
}

// What passes under the ceiling comes back to its own level; what would go over is held at the
// ceiling, whatever the sum (the mixer itself stops at full scale, twice the ceiling's level
// here).
TEST(PeakLimiterTest, BringsTheMixBackAndHoldsItUnderTheCeiling) {
  struct Row {
    double mixed;   // the sine's level out of the mixer, of full scale
    double expect;  // its peak after the limiter, of full scale
  };
  const Row rows[] = {
      {0.2, 0.4},                    // quiet: back to its level, untouched
      {0.43, 0.86},                  // just under the ceiling
      {0.6, PeakLimiter::kCeiling},  // a horn over the music: held down
      {1.0, PeakLimiter::kCeiling},  // the mixer at full scale
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mixed);
    PeakLimiter limiter(kRate, 2);
    std::vector<std::int16_t> s = sine(row.mixed, 440, 0.5);
    limiter.process(s.data(), static_cast<long>(s.size() / 2));
    EXPECT_NEAR(peakOf(s) / 32767.0, row.expect, 0.003);
    EXPECT_LE(peakOf(s), std::lround(PeakLimiter::kCeiling * 32768));
  }
}

// After a loud spell the gain comes back up within a few release times, not at once (no pumping
// at the sine's own rate) and not never.
TEST(PeakLimiterTest, LetsTheGainBackAfterALoudSpell) {
  PeakLimiter limiter(kRate, 2);
  std::vector<std::int16_t> loud = sine(0.9, 100, 0.3);
  limiter.process(loud.data(), static_cast<long>(loud.size() / 2));
  EXPECT_LT(limiter.gain(), 0.5f);
  std::vector<std::int16_t> quiet = sine(0.1, 100, 0.01);
  limiter.process(quiet.data(), static_cast<long>(quiet.size() / 2));
  EXPECT_LT(limiter.gain(), 0.9f) << "back at once";
  std::vector<std::int16_t> rest = sine(0.1, 100, 6 * PeakLimiter::kReleaseSeconds);
  limiter.process(rest.data(), static_cast<long>(rest.size() / 2));
  EXPECT_GT(limiter.gain(), 0.99f) << "never back";
}

}  // namespace
}  // namespace nh
