#include <functional>

#include "platform/EngineFixture.h"

namespace nh::enginetest {

// A trigger volume V and a truck T, each with a box collider and a probe; Holder/Inner is a
// volume under a parent that can be switched off.
class EngineTriggers : public EngineFixture {
 public:
  void SetUp() override {
    run(R"({"objects": [
      {"name": "V", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Probe"}]},
      {"name": "T", "components": [{"type": "BoxCollider"}, {"type": "Probe"}]},
      {"name": "Holder", "children": [
        {"name": "Inner", "components": [{"type": "BoxCollider", "isTrigger": true},
                                         {"type": "Probe"}]}]}]})");
    steps();
  }
  SceneObject& v() { return at("/V"); }
  SceneObject& t() { return at("/T"); }
};

// Enter, stay and exit reach the behaviours of both objects, each with the other's collider.
TEST_F(EngineTriggers, EventsReachBothSidesWithTheOthersCollider) {
  engine->triggerEnter(v(), t());
  EXPECT_EQ(steps(), (Steps{"V.enter T", "T.enter V"}));
  engine->triggerExit(v(), t());
  EXPECT_EQ(steps(), (Steps{"V.exit T", "T.exit V"}));
  probe("/V").logFrames = probe("/T").logFrames = true;
  engine->triggerStay(v(), t());
  EXPECT_EQ(steps(), (Steps{"V.stay T", "T.stay V"}));
}

// Between enter and exit, both sides get a stay in every physics step: 50 a second.
TEST_F(EngineTriggers, StayEveryPhysicsStepOfAContact) {
  engine->triggerEnter(v(), t());
  advance(1);
  EXPECT_EQ(probe("/V").stays, 50);
  EXPECT_EQ(probe("/T").stays, 50);
  EXPECT_EQ(probe("/T").stays, probe("/T").physicsSteps);
  engine->triggerExit(v(), t());
  advance(1);
  EXPECT_EQ(probe("/V").stays, 50);
  EXPECT_EQ(engine->contactCount(), 0u);
}

// Inactive objects and disabled colliders get nothing, and such an enter makes no contact: when
// the object is back, it gets no stays until a new enter.
TEST_F(EngineTriggers, InactiveObjectsAndDisabledCollidersGetNothing) {
  struct Case {
    const char* name;
    const char* volume;
    std::function<void(EngineTriggers&, bool)> set;  // false: shut; true: open again
  } cases[] = {
      {"volume inactive", "/V", [](auto& f, bool on) { f.v().setActive(on); }},
      {"truck inactive", "/V", [](auto& f, bool on) { f.t().setActive(on); }},
      {"volume's parent inactive", "/Holder/Inner",
       [](auto& f, bool on) { f.at("/Holder").setActive(on); }},
      {"volume collider disabled", "/V",
       [](auto& f, bool on) { f.v().template get<Collider>()->setEnabled(on); }},
      {"truck collider disabled", "/V",
       [](auto& f, bool on) { f.t().template get<Collider>()->setEnabled(on); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    SetUp();
    c.set(*this, false);
    steps();
    SceneObject& volume = at(c.volume);
    engine->triggerEnter(volume, t());
    engine->triggerStay(volume, t());
    engine->triggerExit(volume, t());
    engine->triggerEnter(volume, t());
    EXPECT_EQ(steps(), Steps{});
    EXPECT_EQ(engine->contactCount(), 0u);
    c.set(*this, true);
    steps();
    advance(1);
    EXPECT_EQ(probe(c.volume).stays, 0);
    EXPECT_EQ(probe("/T").stays, 0);
  }
}

// A contact ends when either side is deactivated or destroyed: no stays after it comes back.
TEST_F(EngineTriggers, DeactivationAndDestructionEndTheContact) {
  engine->triggerEnter(v(), t());
  t().setActive(false);
  t().setActive(true);
  EXPECT_EQ(engine->contactCount(), 0u);
  engine->triggerEnter(v(), t());
  v().destroy();
  frames(1);
  EXPECT_EQ(engine->contactCount(), 0u);
  const int stays = probe("/T").stays;
  advance(1);
  EXPECT_EQ(probe("/T").stays, stays);
}

// A trigger exit may be a timed sequence: its first step runs at the exit, the rest after its
// wait; it ends like any sequence of its behaviour.
TEST_F(EngineTriggers, ATriggerExitThatIsASequence) {
  hooks["T.exitSequence"] = nullptr;  // T's exit step returns its ExitSteps sequence
  engine->triggerEnter(v(), t());
  steps();
  engine->triggerExit(v(), t());
  EXPECT_EQ(steps(), (Steps{"V.exit T", "T.exit V", "T.x0@0"}));
  advance(1.1);
  EXPECT_EQ(steps(), Steps{"T.x1@1"});

  engine->triggerExit(v(), t());
  t().setActive(false);
  steps();
  advance(2);
  EXPECT_EQ(steps(), Steps{}) << "deactivating T ended its exit sequence";
  EXPECT_EQ(engine->liveSequences(), 0u);
}

}  // namespace nh::enginetest
