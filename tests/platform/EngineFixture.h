#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/HeadlessConfig.h"
#include "platform/Probe.h"
#include "platform/components/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"

namespace nh::enginetest {

// A small engine with the test behaviours registered and the build list of tests/data/engine:
// stage a scene from JSON text, run the world for a number of seconds of 60 fps frames (with
// their physics steps), and read back the steps the probes logged.
class EngineFixture : public ::testing::Test {
 public:
  EngineFixture() { restart(); }

  // A fresh engine (the hooks stay as planted): for each case of a table.
  void restart() {
    engine.reset();
    EngineConfig config = headlessConfig();
    config.scenesDir = NH_TEST_DATA_DIR "/engine";
    config.registerClasses = [this](Registry& r) {
      // Probes made by the loader get the test's hooks before their first step.
      r.add<Probe>("Probe").create = [this] {
        auto p = std::make_unique<Probe>();
        p->hooks = &hooks;
        return std::unique_ptr<Component>(std::move(p));
      };
      if (moreClasses) moreClasses(r);
    };
    if (configure) configure(config);
    engine = std::make_unique<Engine>(std::move(config));
    engine->events().setEchoErrors(false);
  }

  // Parses and starts a scene (wake and start run); fails the test on load errors.
  void run(std::string_view sceneText, const std::string& name = "Test") {
    SceneLoader loader(*engine);
    auto result = loader.loadText(sceneText, "test.json", name, -1);
    ASSERT_TRUE(result.scene) << (result.errors.empty() ? "" : result.errors.front());
    engine->runScene(std::move(result.scene));
  }
  // The error lines of a text that must not load.
  std::vector<std::string> loadErrors(std::string_view sceneText) {
    SceneLoader loader(*engine);
    auto result = loader.loadText(sceneText, "bad.json", "Bad", -1);
    EXPECT_FALSE(result.scene) << "the text loaded";
    return result.errors;
  }

  void advance(double seconds) { engine->advance(seconds); }
  void frames(long long n) { engine->runFrames(n); }

  // "Object.what" lines logged by probes since the last call.
  std::vector<std::string> steps() {
    std::vector<std::string> out;
    for (auto& line : engine->events().take("step")) out.push_back(line.substr(5));
    return out;
  }
  std::vector<std::string> errors() { return engine->events().take("error"); }

  SceneObject& at(std::string_view path) const {
    SceneObject* o = engine->activeScene() ? engine->activeScene()->find(path) : nullptr;
    if (!o) o = engine->survivors().find(path);
    if (!o) throw std::runtime_error("no object at " + std::string(path));
    return *o;
  }
  Probe& probe(std::string_view path) const {
    Probe* p = at(path).get<Probe>();
    if (!p) throw std::runtime_error("no probe at " + std::string(path));
    return *p;
  }

  Probe::Hooks hooks;  // "Object.step" -> what the probe does right after logging that step
  std::function<void(Registry&)> moreClasses;    // registered by restart() after Probe
  std::function<void(EngineConfig&)> configure;  // backends and systems for restart()
  std::unique_ptr<Engine> engine;
};

// Shorthand for expected step lists.
using Steps = std::vector<std::string>;

}  // namespace nh::enginetest
