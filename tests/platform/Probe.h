#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/components/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace nh::enginetest {

// A test behaviour that writes every step it gets to the engine's event log as
// "step Object.what" and runs a hook the test planted for "Object.what", if any. Hooks reach
// behaviours that run during a load, before the test could touch them.
class Probe : public Behaviour {
 public:
  using Hooks = std::map<std::string, std::function<void(Probe&)>>;

  std::string note;        // a field for the loader tests
  bool logFrames = false;  // frame, lateFrame and physicsStep are counted; logged only when set
  bool outlives = false;   // asks to outlive its object

  int frames = 0;
  int lateFrames = 0;
  int physicsSteps = 0;
  int calls = 0;
  const Hooks* hooks = nullptr;

  void wake() override { step("wake"); }
  void onEnable() override { step("enable"); }
  void start() override { step("start"); }
  void physicsStep() override {
    ++physicsSteps;
    step("physics", logFrames);
  }
  void frame() override {
    ++frames;
    step("frame", logFrames);
  }
  void lateFrame() override {
    ++lateFrames;
    step("late", logFrames);
  }
  void onDisable() override { step("disable"); }
  void onDestroy() override { step("destroy"); }
  void triggerEnter(Collider& other) override { step("enter " + other.object()->name()); }
  void triggerStay(Collider& other) override {
    ++stays;
    step("stay " + other.object()->name(), logFrames);
  }
  Sequence triggerExit(Collider& other) override {
    step("exit " + other.object()->name());
    if (hooks && hooks->contains(name() + ".exitSequence")) return ExitSteps();
    return {};
  }
  bool outlivesObject() const override { return outlives; }

  // Operations, by name for delayed calls and controls.
  void Ping() { step("Ping@" + now()); }
  void Count() { ++calls; }
  void Hide() { object()->setActive(false); }
  void Take(int n) { step("Take " + std::to_string(n)); }
  void Say(const std::string& s) { step("Say " + s); }

  // Sequences.
  Sequence Steps() {
    step("s0@" + now());
    co_await wait(1);
    step("s1@" + now());
    co_await wait(2);
    step("s2@" + now());
  }
  Sequence ExitSteps() {
    step("x0@" + now());
    co_await wait(1);
    step("x1@" + now());
  }
  Sequence StopHere() {
    step("h0");
    co_await wait(1);
    step("h1");
    co_await stopAll();
    step("never");
  }
  Sequence StopThenWait() {
    step("w0");
    co_await wait(1);
    stopAllSequences();
    step("w1 still runs to the wait");
    co_await wait(1);
    step("never");
  }
  Sequence Outer() {
    step("o0");
    startSequence("Inner");
    step("o1");
    co_await wait(2);
    step("o2@" + now());
  }
  Sequence Inner() {
    step("i0");
    co_await wait(1);
    step("i1@" + now());
  }
  Sequence InnerStops() {
    step("i0");
    co_await stopAll();
  }
  Sequence OuterOfStopper() {
    step("o0");
    startSequence("InnerStops");
    step("o1 runs to its next wait");
    co_await wait(1);
    step("never");
  }

  std::string name() const { return object() ? object()->name() : std::string("(gone)"); }
  int stays = 0;

  static void describe(ClassBuilder<Probe>& c) {
    c.field("note", &Probe::note)
        .field("logFrames", &Probe::logFrames)
        .field("outlives", &Probe::outlives)
        .op("Ping", &Probe::Ping)
        .op("Count", &Probe::Count)
        .op("Hide", &Probe::Hide)
        .op("Take", &Probe::Take)
        .op("Say", &Probe::Say)
        .sequence("Steps", &Probe::Steps)
        .sequence("StopHere", &Probe::StopHere)
        .sequence("StopThenWait", &Probe::StopThenWait)
        .sequence("Outer", &Probe::Outer)
        .sequence("Inner", &Probe::Inner)
        .sequence("InnerStops", &Probe::InnerStops)
        .sequence("OuterOfStopper", &Probe::OuterOfStopper);
  }

 private:
  // Game time to the hundredth of a second ("0.5", "3").
  std::string now() const {
    return formatFloat(static_cast<float>(std::round(time().time * 100) / 100));
  }
  // Hooks run for every step; frame-rate steps are logged only with logFrames.
  void step(const std::string& what, bool log = true) {
    if (log) engine().events().add("step " + name() + "." + what);
    if (hooks) {
      if (auto it = hooks->find(name() + "." + what); it != hooks->end()) it->second(*this);
    }
  }
};

}  // namespace nh::enginetest
