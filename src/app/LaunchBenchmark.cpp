/*
 * Measures launch time by spawning the game as a child process and reading its standard output
 * through a pipe. run() sets the probe variable and calls launchOnce() for each run; the child,
 * seeing the variable through probing(), writes its line with report(), and parse() turns it back
 * into a time point. Parent and child have to share one steady clock, since a start taken here is
 * subtracted from a moment taken there.
 */
#include "app/LaunchBenchmark.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <ostream>
#include <string>
#include <vector>

extern char** environ;

namespace nh {

namespace {

using Clock = std::chrono::steady_clock;

// One launch: milliseconds from the spawn to the first frame, or nothing when none was drawn.
std::optional<double> launchOnce(const std::filesystem::path& executable,
                                 const std::filesystem::path& prefs) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, standard output becomes the pipe's write end; both original descriptors are then
  // closed, as they are no longer needed there.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  // The game's own messages (no sound card, no settings file yet) are not the benchmark's.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string exe = executable.string();
  const std::string prefsArg = prefs.string();
  std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>("--prefs"),
                          const_cast<char*>(prefsArg.c_str()), nullptr};
  pid_t pid = 0;
  const auto start = Clock::now();
  const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its own write end: while it is open, read() below would never report
  // the end of the output.
  close(pipeFds[1]);
  std::string output;
  if (spawned == 0) {
    char buffer[256];
    // Reads to the end before waiting for the child. The other way round, a child that filled the
    // pipe would block on writing while the parent blocked in waitpid().
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
      output.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(pipeFds[0]);
  std::error_code ec;
  // The next run then starts on a fresh store again. The error code keeps a file that was never
  // made from throwing.
  std::filesystem::remove(prefs, ec);
  std::filesystem::remove(prefs.string() + ".lock", ec);
  for (std::size_t at = 0; at < output.size();) {
    // The last line may lack a newline; find() then gives npos and the minimum is the output's
    // size. For "ab\ncd" the lines are 0 to 2 and 3 to 5, and the loop ends at 6.
    const std::size_t end = std::min(output.find('\n', at), output.size());
    if (auto when = LaunchBenchmark::parse(std::string_view(output).substr(at, end - at))) {
      return std::chrono::duration<double, std::milli>(*when - start).count();
    }
    at = end + 1;
  }
  return std::nullopt;
}

}  // namespace

bool LaunchBenchmark::probing() {
  const char* v = std::getenv(kProbeVariable);
  return v && *v == '1';
}

void LaunchBenchmark::report(std::ostream& out, Clock::time_point firstFrame) {
  out << kProbeLine
      << std::chrono::duration_cast<std::chrono::nanoseconds>(firstFrame.time_since_epoch()).count()
      << " ns" << std::endl;
}

std::optional<Clock::time_point> LaunchBenchmark::parse(std::string_view line) {
  if (!line.starts_with(kProbeLine)) return std::nullopt;
  line.remove_prefix(kProbeLine.size());
  if (!line.ends_with(" ns")) return std::nullopt;
  line.remove_suffix(3);
  long long ns = 0;
  for (char c : line) {
    // The bound is checked before multiplying: 2^58 times 10 plus 9 is still below 2^63, so the
    // sum cannot overflow.
    if (c < '0' || c > '9' || ns > (1LL << 58)) return std::nullopt;
    ns = ns * 10 + (c - '0');
  }
  if (line.empty()) return std::nullopt;
  return Clock::time_point(
      std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns)));
}

int LaunchBenchmark::run(const std::filesystem::path& executable, int runs, std::ostream& out) {
  // Children inherit it through environ; both ways out of the loop unset it again.
  setenv(kProbeVariable, "1", 1);
  const std::filesystem::path prefs = std::filesystem::temp_directory_path() /
                                      ("nighthaul-launch-" + std::to_string(::getpid()) + ".db");
  std::vector<double> times;
  // At least one run, so the list is not empty when the median, front and back are taken.
  runs = std::max(runs, 1);
  for (int i = 0; i < runs; ++i) {
    auto ms = launchOnce(executable, prefs);
    if (!ms) {
      unsetenv(kProbeVariable);
      out << "benchmark launch: run " << i + 1 << " drew no frame\n";
      return 1;
    }
    times.push_back(*ms);
  }
  unsetenv(kProbeVariable);
  std::sort(times.begin(), times.end());
  double load[1] = {0};
  const bool haveLoad = getloadavg(load, 1) == 1;
  const std::size_t mid = times.size() / 2;
  // An even count averages the middle two: 10, 20, 30 and 40 give mid 2 and (20 + 30) / 2 = 25.
  const double median = times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
  out << std::fixed << std::setprecision(1) << "launch median " << median << " ms, fastest "
      << times.front() << " ms, slowest " << times.back() << " ms over " << runs << " runs";
  if (haveLoad) out << std::setprecision(2) << " (load " << load[0] << ")";
  out << '\n';
  return 0;
}

}  // namespace nh
