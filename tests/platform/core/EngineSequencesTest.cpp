#include <functional>

#include "platform/EngineFixture.h"

namespace nh::enginetest {

class EngineSequences : public EngineFixture {
 public:
  void SetUp() override {
    run(R"({"objects": [
      {"name": "A", "components": [{"type": "Probe"}],
       "children": [{"name": "Kid", "components": [{"type": "Probe"}]}]},
      {"name": "B", "components": [{"type": "Probe"}]}]})");
    steps();
  }
  Probe& a() { return probe("/A"); }
  Probe& b() { return probe("/B"); }
};

// A sequence runs its first step at once, resumes after each wait of game time, and frees its
// frame when it ends.
TEST_F(EngineSequences, StepsRunAtOnceThenAfterEachWait) {
  a().startSequence("Steps");
  EXPECT_EQ(steps(), Steps{"A.s0@0"});
  EXPECT_EQ(a().runningSequences(), 1);
  advance(0.95);
  EXPECT_EQ(steps(), Steps{});
  advance(2.1);
  EXPECT_EQ(steps(), (Steps{"A.s1@1", "A.s2@3"}));
  EXPECT_EQ(a().runningSequences(), 0);
  EXPECT_EQ(engine->liveSequences(), 0u);
}

// Stop-all ends every sequence of that behaviour, the calling one included, and none of another.
TEST_F(EngineSequences, StopAllEndsTheBehavioursOwnSequences) {
  struct Case {
    const char* name;
    const char* started;  // on A, before a plain "Steps" on A and one on B
    std::function<void(EngineSequences&)> stop;
    Steps after;  // A's and B's steps over the following 4 s
  } cases[] = {
      {"from outside", "Inner", [](auto& t) { t.a().stopAllSequences(); }, {"B.s1@1", "B.s2@3"}},
      {"from inside, co_await stopAll(): ends right there",
       "StopHere",
       nullptr,
       {"A.h1", "B.s1@1", "B.s2@3"}},
      {"from inside, stopAllSequences(): runs on to its next wait, and ends there",
       "StopThenWait",
       nullptr,
       {"A.w1 still runs to the wait", "B.s1@1", "B.s2@3"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    SetUp();
    // The stopping sequence first: its wait of 1 s comes due before the others'.
    a().startSequence(c.started);
    a().startSequence("Steps");
    b().startSequence("Steps");
    steps();
    if (c.stop) c.stop(*this);
    advance(4);
    EXPECT_EQ(steps(), c.after);
    EXPECT_EQ(a().runningSequences(), 0);
    EXPECT_EQ(engine->liveSequences(), 0u);
  }
}

// A sequence may start another: the inner one's first step runs inside the outer step, and the
// two go on side by side. An inner stop-all ends the outer one at its next wait.
TEST_F(EngineSequences, ASequenceStartingAnother) {
  a().startSequence("Outer");
  EXPECT_EQ(steps(), (Steps{"A.o0", "A.i0", "A.o1"}));
  EXPECT_EQ(a().runningSequences(), 2);
  advance(2.1);
  EXPECT_EQ(steps(), (Steps{"A.i1@1", "A.o2@2"}));

  b().startSequence("OuterOfStopper");
  EXPECT_EQ(steps(), (Steps{"B.o0", "B.i0", "B.o1 runs to its next wait"}));
  advance(2);
  EXPECT_EQ(steps(), Steps{});
  EXPECT_EQ(engine->liveSequences(), 0u);
}

// Deactivating the object ends its behaviours' sequences (the children's too); they do not come
// back with the object. Destroying it and ending the scene end them as well. Nothing is resumed
// after its behaviour is gone and no frame is left behind.
TEST_F(EngineSequences, SequencesEndWithTheirObject) {
  struct Case {
    const char* name;
    std::function<void(EngineSequences&)> end;
  } cases[] = {
      {"deactivated",
       [](auto& t) {
         t.at("/A").setActive(false);
         t.at("/A").setActive(true);
       }},
      {"destroyed",
       [](auto& t) {
         t.at("/A").destroy();
         t.frames(1);
       }},
      {"scene ended", [](auto& t) { ASSERT_TRUE(t.engine->loadSceneNow(1)); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    SetUp();
    a().startSequence("Steps");
    a().startSequence("Outer");
    probe("/A/Kid").startSequence("Steps");
    b().startSequence("Steps");
    steps();
    c.end(*this);
    steps();
    advance(4);
    const Steps bOnly = {"B.s1@1", "B.s2@3"};
    const Steps none = {};
    EXPECT_EQ(steps(), std::string(c.name) == "scene ended" ? none : bOnly);
    EXPECT_EQ(engine->liveSequences(), 0u);
  }
}

// A sequence that deactivates its own object mid-step finishes that step and ends at its wait.
TEST_F(EngineSequences, ASequenceDeactivatingItsOwnObject) {
  hooks["A.s0@0"] = [](Probe& p) { p.object()->setActive(false); };
  a().startSequence("Steps");
  EXPECT_EQ(steps(), (Steps{"A.s0@0", "Kid.disable", "A.disable"}));
  EXPECT_EQ(engine->liveSequences(), 0u);
}

// A sequence cannot start on an inactive object: an error line, and its frame is freed.
TEST_F(EngineSequences, StartingOnAnInactiveObjectIsAnError) {
  at("/B").setActive(false);
  steps();
  b().startSequence("Steps");
  EXPECT_EQ(steps(), Steps{});
  EXPECT_EQ(errors(),
            Steps{"error a sequence of Probe was not started: its object /B is inactive"});
  EXPECT_EQ(engine->liveSequences(), 0u);
}

// Time scale 0 holds a wait; the sequence resumes with the game time it still had to wait.
TEST_F(EngineSequences, TimeScaleZeroHoldsWaits) {
  a().startSequence("Steps");
  advance(0.5);
  engine->time().timeScale = 0;
  advance(5);
  EXPECT_EQ(steps(), Steps{"A.s0@0"});
  engine->time().timeScale = 1;
  advance(0.45);
  EXPECT_EQ(steps(), Steps{});
  advance(0.1);
  EXPECT_EQ(steps(), Steps{"A.s1@1"});
}

}  // namespace nh::enginetest
