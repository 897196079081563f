// libFuzzer target: no scene file that the loader accepts may crash the game's behaviours. Every
// input goes through SceneLoader::loadText with the game's full registry; a scene that loads is
// started (wake, start), run for a few frames, every button is clicked, and a few more frames run.
// The loader checks declared minimum array sizes only, so this finds array accesses and null
// references that the behaviours do not guard. A fresh engine per input (in-memory preferences,
// a fixed device memory, class statics reset) keeps every run the same for the same input; its
// build list is the game's, so scene loads that behaviours ask for load the real scenes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameSetup.h"
#include "platform/components/Button.h"
#include "platform/services/Device.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto engine = std::make_unique<nh::Engine>(nh::gameEngineConfig(NH_ASSETS_DIR, true));
  engine->events().setEchoErrors(false);
  engine->device().setMemoryOverrideMB(4096);  // not the machine's own figure
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The scene runs under the name its file gives (behaviours ask the active scene's name and
  // build index), else as "Fuzz".
  std::string name = "Fuzz";
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_object() && json.contains("scene") && json["scene"].is_string()) {
    name = json["scene"].get<std::string>();
  }
  nh::SceneLoader loader(*engine);
  // The game's trucks, trailers and traffic cars are reachable as instances, as in its scenes.
  loader.setPrefabsDir(NH_ASSETS_DIR "/prefabs");
  auto result = loader.loadText(text, "fuzz.json", name, engine->scenes().buildIndexOf(name));
  if (!result.scene) return 0;
  engine->runScene(std::move(result.scene));
  engine->runFrames(5);
  std::vector<nh::Button*> buttons;
  if (nh::Scene* scene = engine->activeScene()) {
    scene->forEachObject([&buttons](nh::SceneObject& o) {
      for (auto* b : o.getAll<nh::Button>()) buttons.push_back(b);
    });
  }
  // Destroys and scene loads that clicks ask for wait for the end of the step, so every button
  // is still there to click.
  for (auto* b : buttons) b->click();
  engine->flush();
  engine->runFrames(10);
  return 0;
}
