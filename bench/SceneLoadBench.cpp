// Loading a scene file the size of the mission scene (about 600 objects): parsing, building and
// validating every field and reference (target: under 20 ms), and the same followed by the wake
// and start steps.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backends/headless/HeadlessConfig.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"

namespace nh {
namespace {

// A manager with long reference arrays, like the mission scene's.
class BenchManager : public Behaviour {
 public:
  std::vector<SceneObject*> Assets;
  std::vector<SceneObject*> Panels;
  std::vector<SceneObject*> Spawns;
  // The scene file gives these entries as plain object paths such as "/Sounds/Speaker3", so
  // loading also has to get from the object to its AudioSource; MainCamera is filled the same way.
  std::vector<AudioSource*> Sounds;
  std::vector<int> Prices;
  Camera* MainCamera = nullptr;
  float Drag = 0.01f;
  void Pause() {}
  void Level(int) {}
  // The strings here are the keys and op names the scene text uses, so a rename has to be made in
  // missionSizedScene() too.
  static void describe(ClassBuilder<BenchManager>& c) {
    c.field("Assets", &BenchManager::Assets, 1)
        .field("Panels", &BenchManager::Panels)
        .field("Spawns", &BenchManager::Spawns)
        .field("Sounds", &BenchManager::Sounds)
        .field("Prices", &BenchManager::Prices)
        .field("MainCamera", &BenchManager::MainCamera)
        .field("Drag", &BenchManager::Drag)
        .op("Pause", &BenchManager::Pause)
        .op("Level", &BenchManager::Level);
  }
};

// Levels of groups of props; a canvas of panels with buttons bound to the manager; spawn
// points; sound sources. About 600 objects in all.
std::string missionSizedScene() {
  using nlohmann::json;
  // The tree comes to 625 objects: 561 under Levels (1 + 10 + 50 + 500), 41 under Canvas (1 + 8 +
  // 32), 21 under Sounds, plus MainCamera and Manager.
  json objects = json::array();
  json assets = json::array(), panels = json::array(), spawns = json::array(),
       sounds = json::array(), prices = json::array();
  json levels = json::array();
  for (int l = 0; l < 10; ++l) {
    json groups = json::array();
    for (int g = 0; g < 5; ++g) {
      json props = json::array();
      for (int p = 0; p < 10; ++p) {
        // Prop0 is the only trigger in its group and, in group 0, also the spawn point. Prop3 of
        // group 2 sits at (6, 0, 6), turned 30 degrees about y.
        props.push_back({{"name", "Prop" + std::to_string(p)},
                         {"position", {p * 2.0, 0, g * 3.0}},
                         {"rotation", {0, p * 10.0, 0}},
                         {"components",
                          {{{"type", "BoxCollider"}, {"isTrigger", p == 0}, {"size", {2, 1, 4}}},
                           {{"type", "MeshRenderer"}, {"mesh", "traffic_cone"}}}}});
      }
      // This path must spell the same names as the objects built around it: l = 3, g = 2 gives
      // "/Levels/Level3/Group2". It ends up in the manager's Assets, 50 entries in all, with one
      // spawn per level.
      const std::string path = "/Levels/Level" + std::to_string(l) + "/Group" + std::to_string(g);
      assets.push_back(path);
      if (g == 0) spawns.push_back(path + "/Prop0");
      // Only the first group of each level is active, so 400 of the 500 props sit under an
      // inactive parent, yet they are still parsed and built.
      groups.push_back({{"name", "Group" + std::to_string(g)},
                        {"active", g == 0},
                        {"tag", "Untagged"},
                        {"children", props}});
    }
    levels.push_back({{"name", "Level" + std::to_string(l)}, {"children", groups}});
  }
  objects.push_back({{"name", "Levels"}, {"children", levels}});
  json canvas = json::array();
  for (int p = 0; p < 8; ++p) {
    json buttons = json::array();
    for (int b = 0; b < 4; ++b) {
      // Each button carries three calls: an op with an argument, an op without one, and a switch
      // that hides its own panel. That makes 96 bindings to resolve, 64 of them to a manager that
      // appears only at the end of the file.
      buttons.push_back(
          {{"name", "Button" + std::to_string(b)},
           {"components",
            {{{"type", "Text"}, {"text", "Go"}},
             {{"type", "Button"},
              {"onClick",
               {{{"target", "/Manager#BenchManager"}, {"op", "Level"}, {"arg", b}},
                {{"target", "/Manager#BenchManager"}, {"op", "Pause"}},
                {{"target", "/Canvas/Panel" + std::to_string(p)}, {"setActive", false}}}}}}}});
    }
    panels.push_back("/Canvas/Panel" + std::to_string(p));
    canvas.push_back(
        {{"name", "Panel" + std::to_string(p)}, {"active", false}, {"children", buttons}});
  }
  objects.push_back({{"name", "Canvas"}, {"children", canvas}});
  json speakers = json::array();
  for (int s = 0; s < 20; ++s) {
    // The outer braces around the component make a list of one; without them the value would be a
    // single JSON object.
    speakers.push_back(
        {{"name", "Speaker" + std::to_string(s)},
         {"components", {{{"type", "AudioSource"}, {"clip", "clip" + std::to_string(s)}}}}});
    sounds.push_back("/Sounds/Speaker" + std::to_string(s));
    prices.push_back(s * 1000);
  }
  objects.push_back({{"name", "Sounds"}, {"children", speakers}});
  objects.push_back(
      {{"name", "MainCamera"}, {"components", {{{"type", "Camera"}, {"farClip", 500}}}}});
  // Drag gets no key here, so the load also covers a described field that the file leaves out.
  objects.push_back({{"name", "Manager"},
                     {"components",
                      {{{"type", "BenchManager"},
                        {"Assets", assets},
                        {"Panels", panels},
                        {"Spawns", spawns},
                        {"Sounds", sounds},
                        {"Prices", prices},
                        {"MainCamera", "/MainCamera"}}}}});
  // The indent of 1 puts line breaks and spaces into the text, and these count towards the "bytes"
  // counter.
  return json{{"scene", "Bench"}, {"objects", objects}}.dump(1);
}

EngineConfig benchConfig() {
  EngineConfig config = headlessConfig();
  // The registered name must equal the "type" of the Manager's component in the scene text.
  config.registerClasses = [](Registry& r) { r.add<BenchManager>("BenchManager"); };
  return config;
}

void BM_LoadScene(benchmark::State& state) {
  Engine engine(benchConfig());
  // The text is built once, outside the loop, so generating it is not timed.
  const std::string text = missionSizedScene();
  std::size_t objects = 0;
  for (auto _ : state) {
    SceneLoader loader(engine);
    auto result = loader.loadText(text, "bench.json", "Bench", 0);
    // SkipWithError does not leave the loop by itself, hence the break. Taking front() relies on a
    // failed load reporting at least one error.
    if (!result.scene) {
      state.SkipWithError(result.errors.front().c_str());
      break;
    }
    // Read inside the loop because the scene dies with result at the end of each pass; its
    // destruction is therefore timed too.
    objects = result.scene->objectCount();
    benchmark::DoNotOptimize(result.scene);
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

// Unlike BM_LoadScene, each scene is handed to the engine and lives until the next pass replaces
// it, so from the second pass on the time includes ending a running scene.
void BM_LoadAndStartScene(benchmark::State& state) {
  Engine engine(benchConfig());
  const std::string text = missionSizedScene();
  for (auto _ : state) {
    SceneLoader loader(engine);
    auto result = loader.loadText(text, "bench.json", "Bench", 0);
    if (!result.scene) {
      state.SkipWithError(result.errors.front().c_str());
      break;
    }
    engine.runScene(std::move(result.scene));  // ends the previous copy, wakes and starts this one
  }
}
BENCHMARK(BM_LoadAndStartScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nh
