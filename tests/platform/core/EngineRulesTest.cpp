#include "platform/EngineFixture.h"

namespace nh::enginetest {
namespace {

class EngineRules : public EngineFixture {};

// A delayed call scheduled with no delay while the due calls are firing waits for the next
// frame: the timer phase never runs what it schedules itself, so a call that reschedules itself
// runs once a frame instead of for ever.
TEST_F(EngineRules, ANoDelayCallScheduledWhileFiringRunsNextFrame) {
  hooks["A.Ping@0.02"] = [](Probe& p) { p.invoke("Count", 0); };
  run(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
  steps();
  probe("/A").invoke("Ping", 0);
  frames(1);
  EXPECT_EQ(steps(), Steps{"A.Ping@0.02"});
  EXPECT_EQ(probe("/A").calls, 0);
  EXPECT_TRUE(probe("/A").hasDelayedCall("Count"));
  frames(1);
  EXPECT_EQ(probe("/A").calls, 1);
  EXPECT_FALSE(probe("/A").hasDelayedCall("Count"));
}

// When a wake step deactivates its own object, the behaviours after it on that object get no
// wake (nor enable) until the object is active again; then they wake, in order, and start.
TEST_F(EngineRules, AWakeThatDeactivatesItsObjectHoldsBackTheLaterWakes) {
  int wakes = 0;
  hooks["O.wake"] = [&wakes](Probe& p) {
    if (++wakes == 1) p.Hide();  // only the first probe's wake hides the object
  };
  run(R"({"objects": [{"name": "O", "components": [
      {"type": "Probe", "note": "first"}, {"type": "Probe", "note": "second"}]}]})");
  EXPECT_EQ(steps(), Steps{"O.wake"});
  auto probes = at("/O").getAll<Probe>();
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_TRUE(probes[0]->woken());
  EXPECT_FALSE(probes[1]->woken());
  frames(3);
  EXPECT_EQ(steps(), Steps{});
  EXPECT_FALSE(probes[1]->woken());

  at("/O").setActive(true);
  EXPECT_EQ(steps(), (Steps{"O.enable", "O.wake", "O.enable"}));
  frames(1);
  EXPECT_EQ(steps(), (Steps{"O.start", "O.start"}));
  EXPECT_TRUE(probes[1]->woken());
}

}  // namespace
}  // namespace nh::enginetest
