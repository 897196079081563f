#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/LaunchBenchmark.h"

namespace nh {
namespace {

// The started game's line carries its first frame's moment to the benchmark exactly; the game's
// other output is never taken for it.
TEST(LaunchBenchmarkTest, TheProbeLineCarriesTheMomentAndNothingElseIsReadAsOne) {
  const auto moment =
      std::chrono::steady_clock::time_point(std::chrono::nanoseconds(123456789012345));
  std::ostringstream out;
  LaunchBenchmark::report(out, moment);
  std::string line = out.str();
  ASSERT_EQ(line.back(), '\n');
  line.pop_back();
  EXPECT_EQ(LaunchBenchmark::parse(line), moment);
  for (const char* other : {"", "first frame at ", "first frame at  ns", "first frame at 12x ns",
                            "first frame at -5 ns", "first frame at 99999999999999999999999 ns",
                            "nighthaul: first frame drawn 120.0 ms after launch"}) {
    EXPECT_EQ(LaunchBenchmark::parse(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace nh
