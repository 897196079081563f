/*
 * Builds an engine on the headless configuration without the shared fixture and checks that two
 * behaviours wake before either starts, then that a delayed call and a sequence interleave on game
 * time. Both behaviours append to one log, so its order shows the order across objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "backends/headless/HeadlessConfig.h"
#include "platform/core/Engine.h"

namespace nh {
namespace {

class Probe : public Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  std::string tag;
  void wake() override { log->push_back(tag + ":wake"); }
  void start() override { log->push_back(tag + ":start"); }
  // Time is logged in rounded tenths of a second, so a call that runs at 0.51 s still logs 5.
  void Ping() { log->push_back(tag + ":ping@" + std::to_string(std::lround(time().time * 10))); }
  Sequence Steps() {
    log->push_back(tag + ":s0");
    co_await wait(1);
    log->push_back(tag + ":s1");
    co_await wait(2);
    log->push_back(tag + ":s2");
  }
  static void describe(ClassBuilder<Probe>& c) {
    c.op("Ping", &Probe::Ping).sequence("Steps", &Probe::Steps);
  }
};

TEST(EngineSmoke, WakeStartCallsAndSequences) {
  EngineConfig config = headlessConfig();
  config.registerClasses = [](Registry& r) { r.add<Probe>("Probe"); };
  Engine engine(std::move(config));
  engine.events().setEchoErrors(false);
  std::vector<std::string> log;
  auto scene = engine.makeScene("Test");
  auto* a = scene->createRoot("A");
  auto* b = scene->createRoot("B");
  auto* pa = static_cast<Probe*>(a->addComponent(engine.registry().create("Probe")));
  auto* pb = static_cast<Probe*>(b->addComponent(engine.registry().create("Probe")));
  // Must be set before runScene, whose wake steps already write through this pointer.
  pa->log = pb->log = &log;
  pa->tag = "a";
  pb->tag = "b";
  engine.runScene(std::move(scene));
  EXPECT_EQ(log, (std::vector<std::string>{"a:wake", "b:wake", "a:start", "b:start"}));
  log.clear();
  pa->invoke("Ping", 0.5);
  pa->startSequence("Steps");
  EXPECT_EQ(log, (std::vector<std::string>{"a:s0"}));
  // The waits add up: s1 is due at 1 s and s2 at 1 + 2 = 3 s, so 3.5 s covers both.
  engine.advance(3.5);
  EXPECT_EQ(log, (std::vector<std::string>{"a:s0", "a:ping@5", "a:s1", "a:s2"}));
  EXPECT_EQ(engine.liveSequences(), 0u);
}

}  // namespace
}  // namespace nh
