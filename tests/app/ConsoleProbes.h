#pragma once

// The behaviours of the console's own test scenes (tests/data/console/scenes), shared by the
// console tests and the console fuzz target.

#include <string>
#include <vector>

#include "backends/headless/HeadlessConfig.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Collider.h"
#include "platform/components/Text.h"
#include "platform/core/Engine.h"

namespace nh::console_test {

// The manager of the console's test scene: a field of every kind, operations with and without an
// argument, a named sequence and two statics.
class ConsoleProbe : public Behaviour {
 public:
  int count = 0;
  float rate = 0;
  bool flag = false;
  std::string label;
  AudioClip clip;
  SceneObject* target = nullptr;
  std::vector<SceneObject*> items;
  AudioSource* sound = nullptr;
  Text* caption = nullptr;
  inline static int hits = 0;
  inline static bool ready = false;

  void Bump() {
    ++count;
    ++hits;
    if (sound) sound->play();
    if (caption) caption->text = std::to_string(count);
  }
  void Add(int n) { count += n; }
  void Name(const std::string& s) { label = s; }
  void Lost() { scenes().load("Nowhere"); }       // the engine logs an error line
  void Next() { scenes().load("ConsoleStart"); }  // takes effect at the end of the step
  void Keep() { object()->surviveSceneLoads(); }
  void NextLater() { invoke("Next", 0.5); }  // seconds of game time
  void Freeze() { time().timeScale = 0; }
  // Switches the selected truck: Truck1 takes over from Truck0.
  void Swap() {
    if (items.size() < 2) return;
    items[0]->setActive(false);
    items[1]->setActive(true);
  }
  // Leaves no truck selected.
  void Park() {
    if (!items.empty()) items[0]->setActive(false);
  }
  Sequence Count() {
    flag = true;
    co_await wait(1);
    count += 100;
  }

  static void describe(ClassBuilder<ConsoleProbe>& c) {
    c.field("count", &ConsoleProbe::count)
        .field("rate", &ConsoleProbe::rate)
        .field("flag", &ConsoleProbe::flag)
        .field("label", &ConsoleProbe::label)
        .field("clip", &ConsoleProbe::clip)
        .field("target", &ConsoleProbe::target)
        .field("items", &ConsoleProbe::items)
        .field("sound", &ConsoleProbe::sound)
        .field("caption", &ConsoleProbe::caption)
        .op("Bump", &ConsoleProbe::Bump)
        .op("Add", &ConsoleProbe::Add)
        .op("Name", &ConsoleProbe::Name)
        .op("Lost", &ConsoleProbe::Lost)
        .op("Next", &ConsoleProbe::Next)
        .op("Keep", &ConsoleProbe::Keep)
        .op("NextLater", &ConsoleProbe::NextLater)
        .op("Freeze", &ConsoleProbe::Freeze)
        .op("Swap", &ConsoleProbe::Swap)
        .op("Park", &ConsoleProbe::Park)
        .sequence("Count", &ConsoleProbe::Count)
        .staticInt("hits", &hits)
        .staticBool("ready", &ready)
        .resets([] {
          hits = 0;
          ready = false;
        });
  }
};

// The trucks' behaviour (registered as "Player", so the console takes the one on the selected
// truck). Writes what reached it; "Once" volumes are switched off and "Gone" volumes destroyed.
class TruckProbe : public Behaviour {
 public:
  std::string log;

  void triggerEnter(Collider& other) override {
    SceneObject* volume = other.object();
    log += "enter " + volume->tag() + ";";
    if (volume->tag() == "Once") volume->setActive(false);
    if (volume->tag() == "Gone") volume->destroy();
  }
  void triggerStay(Collider& other) override { log += "stay " + other.object()->tag() + ";"; }
  Sequence triggerExit(Collider& other) override { return leave(other.object()->tag()); }
  Sequence leave(std::string tag) {
    log += "exit " + tag + ";";
    co_await wait(1);
    log += "left " + tag + ";";
  }

  static void describe(ClassBuilder<TruckProbe>& c) { c.field("log", &TruckProbe::log); }
};

// A zone's behaviour: writes which objects reached it.
class ConsoleZone : public Behaviour {
 public:
  std::string log;
  void triggerEnter(Collider& other) override { log += "enter " + other.object()->path() + ";"; }
  static void describe(ClassBuilder<ConsoleZone>& c) { c.field("log", &ConsoleZone::log); }
};

// An engine configuration on the console's test scenes with the behaviours above.
inline EngineConfig consoleTestScenesConfig() {
  EngineConfig config = headlessConfig();
  config.scenesDir = NH_TEST_DATA_DIR "/console/scenes";
  config.registerClasses = [](Registry& r) {
    r.add<ConsoleProbe>("ConsoleProbe");
    r.add<TruckProbe>("Player");
    r.add<ConsoleZone>("ConsoleZone");
  };
  return config;
}

}  // namespace nh::console_test
