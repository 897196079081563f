#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameSetup.h"
#include "backends/headless/HeadlessPhysics.h"
#include "platform/core/Engine.h"
#include "platform/kits/SimulatedAdNetwork.h"
#include "platform/services/Device.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/services/PlayerSettings.h"

namespace nh {

// A game engine on the real scene files and an in-memory preference store, for tests that drive
// whole scenes: load, press, advance, look.
class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override { restart(); }

  // A fresh process: new engine, statics back to their start values; the store is kept unless
  // `freshStore` (a new store is made the first time).
  void restart(bool freshStore = false) {
    engine.reset();
    if (freshStore) store_ = std::make_unique<MemoryPreferenceStore>();
    EngineConfig config = gameEngineConfig(NH_SOURCE_DIR "/assets", true);
    config.prefs = std::make_unique<SharedStore>(*store_);
    config.settings = playerSettings;
    if (headlessPhysics) config.physics = std::make_unique<HeadlessPhysics>();
    engine = std::make_unique<Engine>(std::move(config));
    engine->events().setEchoErrors(false);
  }

  // Loads a scene of the build list by name now (wake and start run); fails the test on errors.
  void load(std::string_view name) {
    int index = engine->scenes().buildIndexOf(name);
    ASSERT_GE(index, 0) << "scene not in the build list: " << name;
    ASSERT_TRUE(engine->loadSceneNow(index)) << errorsText();
  }

  void advance(double seconds) { engine->advance(seconds); }

  // The player's settings the next engine is made with (they must outlive it); null: the engine's
  // own defaults for the run.
  PlayerSettings* playerSettings = nullptr;

  // The game runs on the Bullet world; scenes built in code without ground or geometry (whose
  // contacts come from the console alone) choose the engine's headless world instead.
  bool headlessPhysics = false;

  // An object by path, in the active scene first, then among the surviving objects.
  SceneObject* find(std::string_view path) const {
    if (engine->activeScene()) {
      if (auto* o = engine->activeScene()->find(path)) return o;
    }
    return engine->survivors().find(path);
  }
  SceneObject& at(std::string_view path) const {
    SceneObject* o = find(path);
    if (!o) throw std::runtime_error("no object at " + std::string(path));
    return *o;
  }
  bool active(std::string_view path) const { return at(path).activeInHierarchy(); }

  template <class T>
  T* behaviour() const {
    return engine->findBehaviour<T>();
  }

  PreferenceStore& prefs() { return engine->prefs(); }
  Device& device() { return engine->device(); }
  SimulatedAdNetwork& ads() { return engine->adNetwork(); }
  std::vector<std::string> events(std::string_view kind = {}) {
    return engine->events().take(kind);
  }
  std::string scene() const { return engine->scenes().activeName(); }

  std::string errorsText() {
    std::string all;
    for (const auto& e : engine->events().entries()) {
      if (e.rfind("error ", 0) == 0) all += e + "\n";
    }
    return all;
  }

  std::unique_ptr<Engine> engine;

 private:
  // Lets the store outlive an engine, as the preference file outlives a process.
  class SharedStore : public PreferenceStore {
   public:
    explicit SharedStore(PreferenceStore& s) : s_(s) {}
    int getInt(std::string_view k) const override { return s_.getInt(k); }
    std::string getString(std::string_view k) const override { return s_.getString(k); }
    bool hasKey(std::string_view k) const override { return s_.hasKey(k); }
    void setInt(std::string_view k, int v) override { s_.setInt(k, v); }
    void setString(std::string_view k, std::string_view v) override { s_.setString(k, v); }
    void deleteKey(std::string_view k) override { s_.deleteKey(k); }
    std::vector<std::string> keys() const override { return s_.keys(); }

   private:
    PreferenceStore& s_;
  };
  std::unique_ptr<PreferenceStore> store_ = std::make_unique<MemoryPreferenceStore>();
};

}  // namespace nh
