// A frame of a scene with many objects and a few hundred behaviours whose steps do nothing: the
// cost of the engine's own bookkeeping per frame (target: under 50 us for 2,000 objects and 200
// behaviours).
#include <benchmark/benchmark.h>

#include "backends/headless/HeadlessConfig.h"
#include "platform/core/Engine.h"

namespace nh {
namespace {

class IdleBehaviour : public Behaviour {
 public:
  void physicsStep() override {}
  void frame() override {}
  void lateFrame() override {}
};

// `objects` objects in trees of 20 (a root and 19 children), one in every objects/behaviours
// carrying an idle behaviour; a tenth of the objects inactive.
void buildScene(Engine& engine, int objects, int behaviours) {
  auto scene = engine.makeScene("Bench");
  const int every = objects / behaviours;
  int made = 0;
  while (made < objects) {
    SceneObject* root = scene->createRoot("Root" + std::to_string(made));
    for (int i = 0; i < 20 && made < objects; ++i, ++made) {
      SceneObject* o =
          i == 0
              ? root
              : root->addChild(std::make_unique<SceneObject>(engine, "Child" + std::to_string(i)));
      if (made % every == 0) o->addComponent(engine.registry().create("IdleBehaviour"));
      if (made % 10 == 5) o->setActive(false);
    }
  }
  engine.runScene(std::move(scene));
}

void BM_Frame(benchmark::State& state) {
  EngineConfig config = headlessConfig();
  config.registerClasses = [](Registry& r) { r.add<IdleBehaviour>("IdleBehaviour"); };
  Engine engine(std::move(config));
  buildScene(engine, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) engine.runFrame();
  state.counters["objects"] = static_cast<double>(state.range(0));
  state.counters["behaviours"] = static_cast<double>(engine.behaviours().size());
}
// The second row has ten times the objects and the same behaviours: a frame does not walk objects.
BENCHMARK(BM_Frame)->Args({2000, 200})->Args({20000, 200})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nh
