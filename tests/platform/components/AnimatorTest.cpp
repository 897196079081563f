#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/components/Animator.h"

namespace nh::enginetest {

namespace {

// A camera rig whose controller rests, jolts the camera forward on "jerk" and brings it back on
// "back": /Rig (Animator) over /Rig/Cam at its rest offset (0, 5, -12).
constexpr const char* kRig = R"({"objects": [{"name": "Rig", "components": [{"type": "Animator",
    "states": [
      {"name": "Rest", "next": [{"to": "Jerk", "when": "jerk"}]},
      {"name": "Jerk", "next": [{"to": "Back", "when": "back"}], "clip": {"tracks": [
        {"path": "Cam", "property": "position", "keys": [[0, 0, 5, -12], [0.5, 0, 5, -11]]}]}},
      {"name": "Back", "clip": {"tracks": [
        {"path": "Cam", "property": "position", "keys": [[0, 0, 5, -11], [1.5, 0, 5, -12]]}]}}
    ]}], "children": [{"name": "Cam", "position": [0, 5, -12]}]}]})";

// A deck that rises 8 m in 4 s, sampled at physics steps: /Lift (Animator) over /Lift/Deck.
std::string liftScene(bool animatePhysics) {
  return std::string(R"({"objects": [{"name": "Lift", "components": [{"type": "Animator",
      "enabled": false, "animatePhysics": )") +
         (animatePhysics ? "true" : "false") +
         R"(, "states": [{"name": "Raise", "clip": {"tracks": [
        {"path": "Deck", "property": "position", "interpolation": "smooth",
         "keys": [[0, 0, 0, 0], [4, 0, 8, 0]]}]}}]}],
      "children": [{"name": "Deck"}]}]})";
}

}  // namespace

class AnimatorTest : public EngineFixture {
 protected:
  float camZ() const { return at("/Rig/Cam").localPosition().z; }
  Animator& rig() const { return *at("/Rig").get<Animator>(); }
};

// The parameters switch the states in order; each state's clip starts when it is entered.
TEST_F(AnimatorTest, ParametersSwitchStates) {
  run(kRig);
  advance(1);
  EXPECT_EQ(rig().stateName(), "Rest");
  EXPECT_EQ(camZ(), -12) << "a state without a clip writes nothing";
  rig().setBool("back", true);
  advance(0.5);
  EXPECT_EQ(rig().stateName(), "Rest") << "only the current state's transitions count";
  rig().setBool("back", false);

  rig().setBool("jerk", true);
  advance(0.25);
  EXPECT_EQ(rig().stateName(), "Jerk");
  EXPECT_NEAR(camZ(), -11.5, 1e-4);
  advance(0.5);
  EXPECT_EQ(camZ(), -11) << "a clip holds its last key";
  rig().setBool("back", true);
  advance(0.75);
  EXPECT_EQ(rig().stateName(), "Back");
  EXPECT_NEAR(camZ(), -11.5, 1e-4);
  advance(2);
  EXPECT_EQ(camZ(), -12);
}

// Disabled or inactive, a controller holds its pose and its clock; enabled again it goes on from
// there. Frozen game time holds it too.
TEST_F(AnimatorTest, HoldsItsPoseWhileNotPlaying) {
  struct Case {
    const char* name;
    void (*stop)(SceneObject& rig);
    void (*resume)(SceneObject& rig);
  } cases[] = {
      {"disabled", [](SceneObject& r) { r.get<Animator>()->setEnabled(false); },
       [](SceneObject& r) { r.get<Animator>()->setEnabled(true); }},
      {"deactivated", [](SceneObject& r) { r.setActive(false); },
       [](SceneObject& r) { r.setActive(true); }},
      {"game time frozen", [](SceneObject& r) { r.engine().time().timeScale = 0; },
       [](SceneObject& r) { r.engine().time().timeScale = 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    run(kRig);
    rig().setBool("jerk", true);
    advance(0.25);
    c.stop(at("/Rig"));
    advance(3);
    EXPECT_NEAR(camZ(), -11.5, 1e-4);
    EXPECT_NEAR(rig().stateTime(), 0.25, 1e-6);
    c.resume(at("/Rig"));
    advance(0.2);
    EXPECT_NEAR(camZ(), -11.1, 1e-4) << "goes on from where it stopped";
  }
}

// The pose is a function of game time alone: physics-stepped or frame-stepped, a clip gives the
// very same positions whatever the frame rate, and reaches its values at the times it gives.
TEST_F(AnimatorTest, PosesFollowGameTimeWhateverTheFrameRate) {
  struct Sample {
    double t;
    float y;
  };
  auto samples = [this](bool physics, double fps) {
    restart();
    engine->setFrameRate(fps);
    run(liftScene(physics));
    advance(1);
    at("/Lift").get<Animator>()->setEnabled(true);
    std::vector<Sample> out;
    for (double t : {0.5, 1.0, 2.0, 3.0, 4.0, 6.0}) {
      engine->advance(t - (out.empty() ? 0 : out.back().t));
      out.push_back({t, at("/Lift/Deck").localPosition().y});
    }
    return out;
  };
  for (bool physics : {true, false}) {
    SCOPED_TRACE(physics ? "physics steps" : "frames");
    const auto at60 = samples(physics, 60);
    const auto at30 = samples(physics, 30);
    for (std::size_t i = 0; i < at60.size(); ++i) {
      SCOPED_TRACE(at60[i].t);
      EXPECT_EQ(at60[i].y, at30[i].y);
    }
    EXPECT_NEAR(at60[2].y, 4, 1e-4) << "half way up at half time";
    EXPECT_EQ(at60[4].y, 8);
    EXPECT_EQ(at60[5].y, 8) << "held at the top";
  }
}

// A track follows the tree as it changes: once its target has been destroyed and has left the
// tree, the path names the next object of that name.
TEST_F(AnimatorTest, TracksFollowTheTreeAsItChanges) {
  run(R"({"objects": [{"name": "Gate", "components": [{"type": "Animator", "states": [
      {"name": "Open", "clip": {"loop": true, "length": 2, "tracks": [
        {"path": "Door", "property": "position", "keys": [[0, 0, 0, 0], [2, 0, 4, 0]]}]}}]}],
      "children": [{"name": "Door"}, {"name": "Door"}]}]})");
  SceneObject& gate = at("/Gate");
  SceneObject* first = gate.child(0);
  SceneObject* second = gate.child(1);
  advance(0.5);
  EXPECT_GT(first->localPosition().y, 0.5f);
  EXPECT_EQ(second->localPosition().y, 0) << "the path names the first Door";
  first->destroy();  // gone at the end of this step
  advance(0.5);
  EXPECT_GT(second->localPosition().y, 0.5f) << "the first Door left the tree: the second is it";
}

}  // namespace nh::enginetest
