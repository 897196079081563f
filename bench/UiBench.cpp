// Laying out and drawing a screen's UI each frame: the main menu and the driving view of the
// mission scene with its HUD, at 1920x1080, glyphs already in the atlas (every frame after the
// first). Target: well under a millisecond, so the UI costs the frame budget little.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/GameSetup.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiSystem.h"

namespace nh {
namespace {

void drawScene(benchmark::State& state, const char* scene, const char* show) {
  auto engine = std::make_unique<Engine>(gameEngineConfig(NH_ASSETS_DIR, true));
  engine->events().setEchoErrors(false);
  engine->prefs().setInt("Modes", 1);
  if (!engine->loadSceneNow(engine->scenes().buildIndexOf(scene))) {
    state.SkipWithError("the scene did not load");
    return;
  }
  if (show) {
    if (SceneObject* o = engine->activeScene()->find(show)) o->setActive(true);
  }
  UiSystem ui(*engine);
  if (!ui.loadFont(UiFont::defaultPath(NH_ASSETS_DIR)).empty()) {
    state.SkipWithError("no font");
    return;
  }
  ui.build(1920, 1080);
  std::size_t quads = 0;
  for (auto _ : state) {
    const UiDrawList& list = ui.build(1920, 1080);
    quads = list.quads.size();
    benchmark::DoNotOptimize(list.quads.data());
  }
  state.counters["quads"] = static_cast<double>(quads);
}

void BM_UiMainMenu(benchmark::State& state) {
  drawScene(state, "MainMenu", nullptr);
}
BENCHMARK(BM_UiMainMenu)->Unit(benchmark::kMicrosecond);

void BM_UiDrivingView(benchmark::State& state) {
  drawScene(state, "scene_night", "/Canvas/DrivingControls");
}
BENCHMARK(BM_UiDrivingView)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nh
