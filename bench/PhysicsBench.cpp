// The game on the Bullet world, headless: the mission scene and the parking scene with the
// selected truck (and its trailer) driving circles under its axes and every traffic car and
// walker moving, as game seconds per second of wall time on one core (target: 500 or more);
// the cost of one physics step there; and the resident memory over 1,000 loads of the mission
// scene (target: flat).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "app/GameSetup.h"
#include "backends/bullet/BulletPhysics.h"
#include "frontend/LevelSelection.h"
#include "frontend/LevelSelection_Parking.h"
#include "missions/GameManager.h"
#include "parking/GameManagerParking.h"
#include "platform/core/Engine.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

constexpr double kFrame = 1.0 / 60;  // seconds of a console frame

std::unique_ptr<Engine> gameEngine() {
  auto engine = std::make_unique<Engine>(gameEngineConfig(NH_ASSETS_DIR, true));
  engine->events().setEchoErrors(false);
  return engine;
}

// City level 1 on the mission scene, run to its hand-over: the truck is the player's.
void startCityLevel(Engine& engine) {
  engine.prefs().setInt(keys::Modes, 1);
  LevelSelection::LevelNo = 0;
  engine.loadSceneNow(engine.scenes().buildIndexOf("scene_night"));
  auto* game = engine.findBehaviour<GameManager>();
  for (int i = 0; i < 60 * 60 && !(game->ui && game->ui->activeInHierarchy()); ++i) {
    engine.runFrame();
  }
}

void startParkingLevel(Engine& engine) {
  LevelSelection_Parking::LevelNo = 0;
  engine.loadSceneNow(engine.scenes().buildIndexOf("scenenightParking"));
  auto* game = engine.findBehaviour<GameManagerParking>();
  for (int i = 0; i < 60 * 60 && !(game->parking_UI && game->parking_UI->activeInHierarchy());
       ++i) {
    engine.runFrame();
  }
}

// Throttle and a steady half lock: the truck drives circles on the ground around its spawn.
void driveCircles(benchmark::State& state, Engine& engine) {
  engine.input().setAxis("Vertical", 0.5f);
  engine.input().setAxis("Horizontal", 0.5f);
  long long frames = 0;
  for (auto _ : state) {
    engine.runFrame();
    ++frames;
  }
  state.counters["game_s_per_s"] =
      benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
  state.counters["timescale"] = engine.time().timeScale;  // 1: the level never ended
}

void BM_MissionSceneDriving(benchmark::State& state) {
  auto engine = gameEngine();
  startCityLevel(*engine);
  driveCircles(state, *engine);
}
BENCHMARK(BM_MissionSceneDriving)->Unit(benchmark::kMicrosecond)->MinTime(3);

// Parking level 1 is a lane between two kerbs that fail the level: the truck shuttles up and
// down it instead, forward to the bay's end, back to the spawn.
void BM_ParkingSceneDriving(benchmark::State& state) {
  auto engine = gameEngine();
  startParkingLevel(*engine);
  auto* game = engine->findBehaviour<GameManagerParking>();
  SceneObject* truck = game->Player[0];
  float pedal = 1;
  long long frames = 0;
  for (auto _ : state) {
    const float z = truck->position().z;
    if (z > 0) pedal = -1;
    if (z < -25) pedal = 1;
    engine->input().setAxis("Vertical", pedal);
    engine->runFrame();
    ++frames;
  }
  state.counters["game_s_per_s"] =
      benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
  state.counters["timescale"] = engine->time().timeScale;  // 1: the level never ended
}
BENCHMARK(BM_ParkingSceneDriving)->Unit(benchmark::kMicrosecond)->MinTime(3);

// One engine physics step of the Bullet world alone, in the driving mission scene.
void BM_MissionPhysicsStep(benchmark::State& state) {
  auto engine = gameEngine();
  startCityLevel(*engine);
  engine->input().setAxis("Vertical", 0.5f);
  engine->input().setAxis("Horizontal", 0.5f);
  for (int i = 0; i < 120; ++i) engine->runFrame();  // under way
  for (auto _ : state) engine->physics().step(0.02);
  if (auto* w = dynamic_cast<BulletPhysics*>(&engine->physics())) {
    state.counters["bodies"] = static_cast<double>(w->bodyCount());
    state.counters["vehicles"] = static_cast<double>(w->vehicleCount());
    state.counters["volumes"] = static_cast<double>(w->volumeCount());
  }
}
BENCHMARK(BM_MissionPhysicsStep)->Unit(benchmark::kMicrosecond);

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// 1,000 loads of the mission scene, each run for a second: the resident memory after the first
// 100 and after all of them.
void BM_MissionSceneLoads(benchmark::State& state) {
  auto engine = gameEngine();
  engine->prefs().setInt(keys::Modes, 1);
  const int index = engine->scenes().buildIndexOf("scene_night");
  long after100 = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      engine->loadSceneNow(index);
      for (int f = 0; f < 60; ++f) engine->runFrame();
      if (i == 99) after100 = residentKb();
    }
  }
  // The scene each load left running: a refused load would measure nothing.
  if (Scene* scene = engine->activeScene()) {
    state.counters["objects"] = static_cast<double>(scene->objectCount());
  }
  state.counters["rss_after_100_kb"] = static_cast<double>(after100);
  state.counters["rss_after_1000_kb"] = static_cast<double>(residentKb());
}
BENCHMARK(BM_MissionSceneLoads)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nh
