#include "platform/EngineFixture.h"

namespace nh::enginetest {

namespace {

constexpr std::string_view kTwo = R"({"objects": [
  {"name": "A", "components": [{"type": "Probe"}]},
  {"name": "B", "components": [{"type": "Probe"}]}]})";

}  // namespace

class EngineTimers : public EngineFixture {
 public:
  void SetUp() override {
    run(kTwo);
    steps();
  }
};

// A delayed call fires in the frame where game time reaches its time (60 fps frames).
TEST_F(EngineTimers, DelayedCallFiresWhenGameTimeReachesIt) {
  struct Case {
    double delay;
    double before;  // still pending after this much time
    const char* fired;
  } cases[] = {
      {0, 0, "A.Ping@0.02"},      // no wait: fires in the next frame's timer phase
      {0.5, 0.48, "A.Ping@0.5"},  // 29 frames: 0.483 s
      {8, 7.9, "A.Ping@8"},
      {-3, 0, "A.Ping@0.02"},  // a negative delay counts as none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    restart();
    SetUp();
    probe("/A").invoke("Ping", c.delay);
    EXPECT_TRUE(probe("/A").hasDelayedCall("Ping"));
    advance(c.before);
    EXPECT_EQ(steps(), Steps{});
    advance(0.2);
    EXPECT_EQ(steps(), Steps{c.fired});
    EXPECT_FALSE(probe("/A").hasDelayedCall("Ping"));
  }
}

// Cancel-all drops every pending call of that behaviour, and of no other; it may schedule again.
TEST_F(EngineTimers, CancelAllIsScopedToOneBehaviour) {
  Probe& a = probe("/A");
  Probe& b = probe("/B");
  a.invoke("Ping", 1);
  a.invoke("Count", 1);
  a.invoke("Count", 2);
  b.invoke("Ping", 1);
  b.invoke("Count", 2);
  a.cancelDelayedCalls();
  EXPECT_FALSE(a.hasDelayedCall("Ping"));
  EXPECT_FALSE(a.hasDelayedCall("Count"));
  EXPECT_TRUE(b.hasDelayedCall("Ping"));
  a.invoke("Count", 1.5);
  advance(3);
  EXPECT_EQ(steps(), Steps{"B.Ping@1"});
  EXPECT_EQ(a.calls, 1) << "only the call scheduled after the cancel";
  EXPECT_EQ(b.calls, 1);
}

// hasDelayedCall stays true while any call of that name is pending.
TEST_F(EngineTimers, HasDelayedCallCountsEveryPendingCall) {
  Probe& a = probe("/A");
  a.invoke("Count", 1);
  a.invoke("Count", 2);
  advance(1.5);
  EXPECT_TRUE(a.hasDelayedCall("Count"));
  EXPECT_FALSE(a.hasDelayedCall("Ping"));
  advance(1);
  EXPECT_FALSE(a.hasDelayedCall("Count"));
  EXPECT_EQ(a.calls, 2);
}

// Delayed calls go on while the object is inactive or the behaviour disabled.
TEST_F(EngineTimers, DelayedCallsContinueWhileInactive) {
  Probe& a = probe("/A");
  Probe& b = probe("/B");
  a.invoke("Count", 1);
  b.invoke("Count", 1);
  at("/A").setActive(false);
  b.setEnabled(false);
  advance(1.1);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 1);
}

// A name that is not a no-argument operation of the class is an error line, not a silent no-op.
TEST_F(EngineTimers, UnknownNamesAreErrorLines) {
  Probe& a = probe("/A");
  a.invoke("Pnig", 1);
  a.invoke("Take", 1);  // takes an argument
  a.startSequence("Stesp");
  EXPECT_EQ(errors(), (Steps{"error Probe has no operation \"Pnig\" without arguments to call "
                             "later; register it in Probe::describe",
                             "error Probe has no operation \"Take\" without arguments to call "
                             "later; register it in Probe::describe",
                             "error Probe has no sequence \"Stesp\"; register it in "
                             "Probe::describe"}));
  EXPECT_EQ(engine->pendingTimers(), 0u);
}

// Time scale 0 holds delayed calls, sequence waits and physics steps; frames still run (with a
// zero game delta). The held work resumes with the time it had left.
TEST_F(EngineTimers, TimeScaleZeroHoldsGameTime) {
  Probe& a = probe("/A");
  a.invoke("Ping", 1);
  a.startSequence("Steps");
  advance(0.5);
  steps();
  const int physicsBefore = a.physicsSteps;
  const int framesBefore = a.frames;
  engine->time().timeScale = 0;
  advance(10);
  EXPECT_EQ(steps(), Steps{});
  EXPECT_EQ(a.physicsSteps, physicsBefore);
  EXPECT_EQ(a.frames, framesBefore + 600);
  EXPECT_DOUBLE_EQ(engine->time().deltaTime, 0);
  EXPECT_NEAR(engine->time().time, 0.5, 1e-9);
  engine->time().timeScale = 1;
  advance(0.6);
  EXPECT_EQ(steps(), (Steps{"A.Ping@1", "A.s1@1"}));
}

// Physics steps come every 0.02 s of game time, interleaved with the frames: 50 a second at any
// frame rate, at most as many per frame as the frame's time holds; half a second at time scale
// 0.5 gives half as many.
TEST_F(EngineTimers, PhysicsStepsEveryFiftiethOfASecond) {
  struct Case {
    const char* name;
    double fps;
    double scale;
    int perSecond;
    int maxPerFrame;
  } cases[] = {
      {"60 fps: one step in most frames, none in every sixth", 60, 1, 50, 1},
      {"30 fps: one or two per frame", 30, 1, 50, 2},
      {"50 fps: one in every frame", 50, 1, 50, 1},
      {"144 fps", 144, 1, 50, 1},
      {"60 fps at half speed", 60, 0.5, 25, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    SetUp();
    engine->setFrameRate(c.fps);
    engine->time().timeScale = c.scale;
    Probe& a = probe("/A");
    int most = 0;
    for (int second = 0; second < 3; ++second) {
      const int before = a.physicsSteps;
      for (int f = 0; f < static_cast<int>(c.fps); ++f) {
        const int prior = a.physicsSteps;
        frames(1);
        most = std::max(most, a.physicsSteps - prior);
      }
      EXPECT_EQ(a.physicsSteps - before, c.perSecond) << "second " << second;
    }
    EXPECT_EQ(most, c.maxPerFrame);
    EXPECT_NEAR(engine->time().fixedTime, 3 * c.scale, 1e-6);
  }
}

// Pending calls and sequence waits of ended behaviours leave nothing queued once the scene ends.
TEST_F(EngineTimers, CallsOfEndedBehavioursAreDropped) {
  probe("/A").invoke("Ping", 100);
  probe("/B").startSequence("Steps");
  EXPECT_EQ(engine->pendingTimers(), 2u);
  at("/A").destroy();
  at("/B").destroy();
  frames(1);
  ASSERT_TRUE(engine->loadSceneNow(1));
  EXPECT_EQ(engine->pendingTimers(), 0u);
  EXPECT_EQ(engine->liveSequences(), 0u);
}

}  // namespace nh::enginetest
