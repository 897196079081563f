// The per-frame lookups of the window's UI and camera on the mission scene, with its off-road
// level playing (2,400 objects): the HUD (speed, route arrow, captions) and the laid-out screen,
// and the choice of the rendering camera. Neither should cost more as the world gains objects: both
// read lists the engine keeps from its lifecycle hooks.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/GameSetup.h"
#include "platform/components/Route.h"
#include "platform/core/Engine.h"
#include "platform/render/CameraDirector.h"
#include "platform/ui/UiSystem.h"

namespace nh {
namespace {

std::unique_ptr<Engine> missionEngine(benchmark::State& state) {
  auto engine = std::make_unique<Engine>(gameEngineConfig(NH_ASSETS_DIR, true));
  engine->events().setEchoErrors(false);
  engine->prefs().setInt("Modes", 0);  // off-road: its stage's route is active
  if (!engine->loadSceneNow(engine->scenes().buildIndexOf("scene_night"))) {
    state.SkipWithError("the scene did not load");
    return nullptr;
  }
  if (SceneObject* o = engine->activeScene()->find("/Canvas/DrivingControls")) o->setActive(true);
  engine->advance(1.1);
  if (!Route::firstActive(*engine->activeScene(), engine->prefs())) {
    state.SkipWithError("no route is active");
    return nullptr;
  }
  return engine;
}

// The UI's HUD and screen, then the camera, as a window frame asks for them.
void BM_UiAndCameraMissionFrame(benchmark::State& state) {
  auto engine = missionEngine(state);
  if (!engine) return;
  UiSystem ui(*engine);
  CameraDirector cameras;
  cameras.update(*engine, 1.0 / 60);
  ui.hud();
  for (auto _ : state) {
    UiHud hud = ui.hud();
    UiScreen screen = ui.screen();
    CameraPose pose = cameras.update(*engine, 1.0 / 60);
    benchmark::DoNotOptimize(hud.routeDegrees);
    benchmark::DoNotOptimize(screen.elements().data());
    benchmark::DoNotOptimize(pose.camera);
  }
  state.counters["objects"] = static_cast<double>(engine->activeScene()->objectCount());
}
BENCHMARK(BM_UiAndCameraMissionFrame)->Unit(benchmark::kMicrosecond);

// The console's `get route` lookup alone.
void BM_FirstActiveRoute(benchmark::State& state) {
  auto engine = missionEngine(state);
  if (!engine) return;
  for (auto _ : state) {
    const Route* r = Route::firstActive(*engine->activeScene(), engine->prefs());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_FirstActiveRoute)->Unit(benchmark::kMicrosecond);

// A load of the mission scene, with (1) or without (0) the window's lists kept: what keeping them
// adds to the hooks of the 2,600 objects' components.
void BM_MissionLoadKeepingLists(benchmark::State& state) {
  auto engine = missionEngine(state);
  if (!engine) return;
  UiSystem ui(*engine);
  CameraDirector cameras;
  if (state.range(0) == 1) {
    ui.hud();
    ui.screen();
    cameras.update(*engine, 1.0 / 60);
  }
  const int index = engine->scenes().buildIndexOf("scene_night");
  for (auto _ : state) engine->loadSceneNow(index);
}
BENCHMARK(BM_MissionLoadKeepingLists)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nh
