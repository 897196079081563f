#pragma once

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string_view>

namespace nh {

// `nighthaul --benchmark launch`: starts the game again and again, each time on a fresh scratch
// store, and measures from just before the process is started to its first drawn frame, so the
// figure includes loading the program and its libraries. The started game sees
// NIGHTHAUL_LAUNCH_PROBE, prints the moment of its first frame (kProbeLine) and closes.
class LaunchBenchmark {
 public:
  static constexpr const char* kProbeVariable = "NIGHTHAUL_LAUNCH_PROBE";
  static constexpr std::string_view kProbeLine = "first frame at ";

  // Runs `executable` `runs` times and prints one line: the median, the fastest and the slowest
  // launch, and the machine's load average. Returns 0, or 1 when a run drew no frame.
  static int run(const std::filesystem::path& executable, int runs, std::ostream& out);

  // In the started game: true when it runs for the benchmark.
  static bool probing();
  // The line the started game prints after its first frame.
  static void report(std::ostream& out, std::chrono::steady_clock::time_point firstFrame);
  // The moment in a line of the started game's output, if it is one.
  static std::optional<std::chrono::steady_clock::time_point> parse(std::string_view line);
};

}  // namespace nh
