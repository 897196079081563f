// The cost of what every run pays for saved progress and the event log: one committed and synced
// store of a preference (a purchase, a finished level), and one event line recorded or, in a
// windowed run, dropped at once.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/core/EventLog.h"
#include "platform/services/SqlitePreferenceStore.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

// One setInt: a transaction committed with the journal, the file and the folder synced. The
// figure depends on the disk far more than on the code.
void BM_StoreOneChange(benchmark::State& state) {
  char pattern[] = "/tmp/nh-bench-prefs-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::ostringstream messages;
  {
    auto store = SqlitePreferenceStore::open(fs::path(pattern) / "prefs.db", messages);
    int coins = 0;
    for (auto _ : state) store->setInt("TotalCash", coins += 500);
  }
  std::error_code ec;
  fs::remove_all(pattern, ec);
}
BENCHMARK(BM_StoreOneChange)->Unit(benchmark::kMillisecond);

// An event line as the platform records one ("audio-play PATH CLIP") into a log at its capacity,
// so that every line also drops the oldest; with recording off (arg 0), as a windowed run has it.
void BM_EventLogAdd(benchmark::State& state) {
  EventLog log;
  log.setRecording(state.range(0) != 0);
  const std::string path = "/Canvas/Garage/Turntable/Truck3";
  for (std::size_t i = 0; i < EventLog::kCapacity; ++i) log.add("vibrate");
  for (auto _ : state) log.add("audio-play " + path + " engine_idle");
  benchmark::DoNotOptimize(log.entries().size());
}
BENCHMARK(BM_EventLogAdd)->Arg(1)->Arg(0);

}  // namespace
}  // namespace nh
