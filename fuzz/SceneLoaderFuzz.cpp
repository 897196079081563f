// libFuzzer target: no scene file text may crash the loader. One engine for the whole run, with
// a behaviour that has a field of every kind; every input goes through SceneLoader::loadText, and
// a scene that loads is also started and run for a frame (wake, start, a click of every button),
// so references the loader accepted are exercised too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/components/AudioSource.h"
#include "platform/components/Button.h"
#include "platform/components/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"

namespace nh {
namespace {

class FuzzBehaviour : public Behaviour {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  Color tint;
  Vec3 offset;
  AudioClip clip;
  SceneObject* target = nullptr;
  Camera* cam = nullptr;
  FuzzBehaviour* peer = nullptr;
  std::vector<SceneObject*> items;
  std::vector<int> prices;
  std::vector<bool> flags;
  std::vector<AudioSource*> sources;

  void Toggle() {
    if (target) target->setActive(!target->activeSelf());
  }
  void Take(int n) { count += n; }
  void Name(const std::string& s) { label = s; }
  Sequence Later() {
    co_await wait(0.5);
    Toggle();
  }

  static void describe(ClassBuilder<FuzzBehaviour>& c) {
    c.field("count", &FuzzBehaviour::count)
        .field("speed", &FuzzBehaviour::speed)
        .field("flag", &FuzzBehaviour::flag)
        .field("label", &FuzzBehaviour::label)
        .field("tint", &FuzzBehaviour::tint)
        .field("offset", &FuzzBehaviour::offset)
        .field("clip", &FuzzBehaviour::clip)
        .field("target", &FuzzBehaviour::target)
        .field("cam", &FuzzBehaviour::cam)
        .field("peer", &FuzzBehaviour::peer)
        .field("items", &FuzzBehaviour::items, 1)
        .field("prices", &FuzzBehaviour::prices)
        .field("flags", &FuzzBehaviour::flags)
        .field("sources", &FuzzBehaviour::sources)
        .op("Toggle", &FuzzBehaviour::Toggle)
        .op("Take", &FuzzBehaviour::Take)
        .op("Name", &FuzzBehaviour::Name)
        .sequence("Later", &FuzzBehaviour::Later);
  }

  void start() override { startSequence("Later"); }
};

Engine& engine() {
  static Engine* e = [] {
    EngineConfig config;
    config.registerClasses = [](Registry& r) { r.add<FuzzBehaviour>("Fuzz"); };
    auto* made = new Engine(std::move(config));  // lives for the whole run
    made->events().setEchoErrors(false);
    return made;
  }();
  return *e;
}

}  // namespace
}  // namespace nh

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nh::Engine& engine = nh::engine();
  nh::SceneLoader loader(engine);
  // Instances of the test prefabs (good and faulty ones) are reachable from any input.
  loader.setPrefabsDir(NH_TEST_DATA_DIR "/engine/prefabs");
  auto result = loader.loadText(std::string_view(reinterpret_cast<const char*>(data), size),
                                "fuzz.json", "Fuzz", 0);
  if (result.scene) {
    engine.runScene(std::move(result.scene));
    std::vector<nh::Button*> buttons;
    engine.activeScene()->forEachObject([&buttons](nh::SceneObject& o) {
      for (auto* b : o.getAll<nh::Button>()) buttons.push_back(b);
    });
    for (auto* b : buttons) b->click();
    engine.runFrames(40);
  }
  engine.events().clear();
  return 0;
}
