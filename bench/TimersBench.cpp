// Scheduling and firing delayed calls and sequence waits: per item O(log n) (a binary heap on
// due time), shown by running each at several n.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "backends/headless/HeadlessConfig.h"
#include "platform/core/Engine.h"

namespace nh {
namespace {

class Ticker : public Behaviour {
 public:
  long long calls = 0;
  void Tick() { ++calls; }
  // `waits` waits of the given lengths (seconds of game time), one after another.
  Sequence Waits(std::vector<double> lengths) {
    for (double s : lengths) co_await wait(s);
    ++calls;
  }
  static void describe(ClassBuilder<Ticker>& c) { c.op("Tick", &Ticker::Tick); }
};

constexpr int kBehaviours = 100;
constexpr double kSpan = 10;  // seconds of game time the items are spread over

struct World {
  std::unique_ptr<Engine> engine;
  std::vector<Ticker*> tickers;
};

World makeWorld() {
  World w;
  EngineConfig config = headlessConfig();
  config.registerClasses = [](Registry& r) { r.add<Ticker>("Ticker"); };
  w.engine = std::make_unique<Engine>(std::move(config));
  auto scene = w.engine->makeScene("Bench");
  for (int i = 0; i < kBehaviours; ++i) {
    w.tickers.push_back(
        static_cast<Ticker*>(scene->createRoot("T" + std::to_string(i))
                                 ->addComponent(w.engine->registry().create("Ticker"))));
  }
  w.engine->runScene(std::move(scene));
  return w;
}

// n delayed calls at random times within kSpan, then the frames until all have fired.
void BM_DelayedCalls(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> when(0, kSpan);
  std::vector<double> delays(static_cast<std::size_t>(n));
  for (auto& d : delays) d = when(rng);
  for (auto _ : state) {
    state.PauseTiming();
    World w = makeWorld();
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) {
      w.tickers[static_cast<std::size_t>(i % kBehaviours)]->invoke(
          "Tick", delays[static_cast<std::size_t>(i)]);
    }
    w.engine->advance(kSpan + 0.1);
    state.PauseTiming();
    if (w.engine->pendingTimers() != 0) state.SkipWithError("calls left over");
    w = {};
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DelayedCalls)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 18)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// n sequence waits: n/10 sequences of 10 random waits each (each sequence's total within kSpan).
void BM_SequenceWaits(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const int sequences = n / 10;
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> length(0, kSpan / 10);
  std::vector<std::vector<double>> plans(static_cast<std::size_t>(sequences));
  for (auto& p : plans) {
    for (int k = 0; k < 10; ++k) p.push_back(length(rng));
  }
  for (auto _ : state) {
    state.PauseTiming();
    World w = makeWorld();
    state.ResumeTiming();
    for (int i = 0; i < sequences; ++i) {
      Ticker* t = w.tickers[static_cast<std::size_t>(i % kBehaviours)];
      t->startSequence(t->Waits(plans[static_cast<std::size_t>(i)]));
    }
    w.engine->advance(kSpan + 0.1);
    state.PauseTiming();
    if (w.engine->liveSequences() != 0) state.SkipWithError("sequences left over");
    w = {};
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SequenceWaits)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
}  // namespace nh
