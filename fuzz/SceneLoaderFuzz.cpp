// libFuzzer target: no scene file text may crash the loader. One engine for the whole run, with
// a behaviour that has a field of every kind; every input goes through SceneLoader::loadText, and
// a scene that loads is also started and run for a frame (wake, start, a click of every button),
// so references the loader accepted are exercised too.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/HeadlessConfig.h"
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
    EngineConfig config = headlessConfig();
    config.registerClasses = [](Registry& r) { r.add<FuzzBehaviour>("Fuzz"); };
    auto* made = new Engine(std::move(config));  // lives for the whole run
    made->events().setEchoErrors(false);
    return made;
  }();
  return *e;
}

}  // namespace
}  // namespace nh

namespace {
// An input that starts with this line is a prefab file, not a scene: it is written to a folder of
// its own as "Fuzzed" and loaded through a scene of two instances of it, one with overrides and
// additions.
constexpr std::string_view kPrefabInput = "//prefab\n";
constexpr const char* kPrefabScene = R"({"objects": [{"prefab": "Fuzzed", "name": "P"},
  {"prefab": "Fuzzed", "name": "Q", "position": [1, 0, 0], "active": false,
   "overrides": {"#Rigidbody": {"drag": 20}, "Cab#BoxCollider": {"size": [1, 1, 1]}},
   "components": [{"type": "Fuzz", "items": ["/P"]}], "children": [{"name": "Added"}]}]})";

std::string fuzzedPrefabsDir() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "nh-fuzz-prefab-XXXXXX");
    if (!mkdtemp(pattern.data())) return std::string();
    return pattern;
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nh::Engine& engine = nh::engine();
  nh::SceneLoader loader(engine);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  nh::SceneLoader::Result result;
  if (text.starts_with(kPrefabInput) && !fuzzedPrefabsDir().empty()) {
    text.remove_prefix(kPrefabInput.size());
    {
      std::ofstream out(fuzzedPrefabsDir() + "/Fuzzed.json", std::ios::binary | std::ios::trunc);
      out << text;
    }
    loader.setPrefabsDir(fuzzedPrefabsDir());
    result = loader.loadText(kPrefabScene, "fuzz.json", "Fuzz", 0);
  } else {
    // Instances of the test prefabs (good and faulty ones) are reachable from any input.
    loader.setPrefabsDir(NH_TEST_DATA_DIR "/engine/prefabs");
    result = loader.loadText(text, "fuzz.json", "Fuzz", 0);
  }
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
