// The cost of clips: one frame of a scene where every animated object plays a clip of three
// tracks (a move, a turn two levels down, a switch), and the sampling of one long track.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "backends/headless/HeadlessConfig.h"
#include "platform/components/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"

namespace nh {
namespace {

// `count` props, each /PropN (looping Animator) over Arm/Hook and Lamp.
std::string animatedScene(int count) {
  const std::string prop = R"({"type": "Animator", "states": [{"name": "Play", "clip": {
      "length": 4, "loop": true, "tracks": [
      {"path": "", "property": "position", "interpolation": "smooth",
       "keys": [[0, 0, 0, 0], [1, 0, 2, 0], [2, 1, 2, 0], [3, 1, 0, 0], [4, 0, 0, 0]]},
      {"path": "Arm/Hook", "property": "rotation",
       "keys": [[0, 0, 0, 0], [1, 0, 90, 0], [2, 0, 180, 0], [3, 0, 270, 0], [4, 0, 359, 0]]},
      {"path": "Lamp", "property": "active", "keys": [[0, true], [2, false]]}]}}]})";
  std::string text = R"({"objects": [)";
  for (int i = 0; i < count; ++i) {
    text +=
        (i ? "," : "") + std::string(R"({"name": "Prop)") + std::to_string(i) +
        R"(", "components": [)" + prop +
        R"(], "children": [{"name": "Arm", "children": [{"name": "Hook"}]}, {"name": "Lamp"}]})";
  }
  return text + "]}";
}

void BM_AnimatedFrame(benchmark::State& state) {
  Engine engine{headlessConfig()};
  SceneLoader loader(engine);
  auto result =
      loader.loadText(animatedScene(static_cast<int>(state.range(0))), "bench.json", "Bench", -1);
  if (!result.scene) {
    state.SkipWithError("the scene did not load");
    return;
  }
  engine.runScene(std::move(result.scene));
  for (auto _ : state) engine.runFrame();
  state.counters["animators"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AnimatedFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One position track of `keys` keys sampled at a time that moves on every call.
void BM_SampleTrack(benchmark::State& state) {
  nlohmann::json keys = nlohmann::json::array();
  for (int i = 0; i < state.range(0); ++i) keys.push_back({i, i, 2 * i, 0});
  AnimationClip clip;
  AnimationClip::read(
      clip, {{"tracks", {{{"path", ""}, {"property", "position"}, {"keys", keys}}}}}, nullptr);
  double t = 0;
  const double step = static_cast<double>(state.range(0)) / 997;
  for (auto _ : state) {
    benchmark::DoNotOptimize(clip.tracks[0].positionAt(t));
    t += step;
    if (t > static_cast<double>(state.range(0))) t = 0;
  }
}
BENCHMARK(BM_SampleTrack)->Arg(4)->Arg(1024);

}  // namespace
}  // namespace nh
