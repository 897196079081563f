#include <gtest/gtest.h>

#include <functional>

#include "platform/backend/Input.h"
#include "platform/kits/InputMapper.h"

namespace nh {

// Readable failures: "horn down".
void PrintTo(const InputMapper::Edge& e, std::ostream* os) {
  *os << KeyBindings::actionName(e.action) << (e.down ? " down" : " up");
}

namespace {

using Edge = InputMapper::Edge;
using A = InputAction;
constexpr double kFrame = 0.1;  // seconds per update in these tests

class InputMapperTest : public ::testing::Test {
 protected:
  std::vector<Edge> step(bool driving = true, double dt = kFrame) {
    return mapper_.update(dt, driving, input_);
  }
  InputMapper mapper_;
  Input input_;
};

TEST_F(InputMapperTest, HeldKeysMoveTheAxesAtTheirRateAndReversingPassesThroughZero) {
  mapper_.keyDown("W");
  step();
  EXPECT_FLOAT_EQ(input_.axis("Vertical"), 0.3f);  // 3 units/s for 0.1 s
  step();
  step();
  step();
  EXPECT_FLOAT_EQ(input_.axis("Vertical"), 1.0f);  // held at full
  mapper_.keyUp("W");
  step();
  EXPECT_FLOAT_EQ(input_.axis("Vertical"), 0.7f);  // lets go at the same rate
  mapper_.keyDown("S");
  step();
  // Reversing snaps to 0 first, so braking starts at once instead of after the throttle drains.
  EXPECT_FLOAT_EQ(input_.axis("Vertical"), -0.3f);
  mapper_.keyDown("Space");
  step();
  EXPECT_FLOAT_EQ(input_.axis("Handbrake"), 0.8f);  // the handbrake is quicker
  step();
  EXPECT_FLOAT_EQ(input_.axis("Handbrake"), 1.0f);
}

TEST_F(InputMapperTest, EveryDefaultKeyDoesItsJob) {
  struct Row {
    const char* key;
    float vertical, horizontal, handbrake;  // after one update
    std::vector<Edge> edges;
  };
  const Row rows[] = {
      {"W", 0.3f, 0, 0, {}},
      {"Up", 0.3f, 0, 0, {}},
      {"s", -0.3f, 0, 0, {}},  // key names compare without case
      {"Down", -0.3f, 0, 0, {}},
      {"A", 0, -0.3f, 0, {}},
      {"Left", 0, -0.3f, 0, {}},
      {"D", 0, 0.3f, 0, {}},
      {"Right", 0, 0.3f, 0, {}},
      {"Space", 0, 0, 0.8f, {}},
      {"Q", 0, 0, 0, {{A::IndicatorLeft, true}}},
      {"E", 0, 0, 0, {{A::IndicatorRight, true}}},
      {"X", 0, 0, 0, {{A::Hazards, true}}},
      {"H", 0, 0, 0, {{A::Horn, true}}},
      {"M", 0, 0, 0, {{A::Music, true}}},
      {"Escape", 0, 0, 0, {{A::Pause, true}}},
      {"F11", 0, 0, 0, {{A::Fullscreen, true}}},
      {"F12", 0, 0, 0, {{A::Screenshot, true}}},
      {"K", 0, 0, 0, {}},  // unbound
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    InputMapper mapper;
    Input input;
    mapper.keyDown(row.key);
    EXPECT_EQ(mapper.update(kFrame, true, input), row.edges);
    EXPECT_FLOAT_EQ(input.axis("Vertical"), row.vertical);
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), row.horizontal);
    EXPECT_FLOAT_EQ(input.axis("Handbrake"), row.handbrake);
  }
}

TEST_F(InputMapperTest, PressesAreCountedOncePerActionAndShortTapsAreNotLost) {
  // Both throttle keys down, one let go: still throttle. A key's auto-repeat adds nothing.
  mapper_.keyDown("W");
  mapper_.keyDown("Up");
  mapper_.keyDown("Up");
  mapper_.keyUp("W");
  step();
  EXPECT_FLOAT_EQ(mapper_.vertical(), 0.3f);
  mapper_.keyUp("Up");
  // A tap shorter than a frame still reaches the game as a press and a release.
  mapper_.keyDown("Q");
  mapper_.keyUp("Q");
  EXPECT_EQ(step(), (std::vector<Edge>{{A::IndicatorLeft, true}, {A::IndicatorLeft, false}}));
  mapper_.keyDown("H");
  step();
  mapper_.releaseKeys();  // focus lost: nothing stays held
  EXPECT_EQ(step(), (std::vector<Edge>{{A::Horn, false}}));
}

TEST_F(InputMapperTest, RebindingMovesAnActionToOtherKeys) {
  KeyBindings keys;
  keys.setKeys(A::Horn, {"J", "Left Shift"});
  keys.setKeys(A::Throttle, {});
  mapper_.keyDown("W");  // held across the change: let go with the old bindings
  mapper_.setBindings(keys);
  mapper_.keyDown("H");
  mapper_.keyDown("left shift");
  mapper_.keyDown("W");
  EXPECT_EQ(step(), (std::vector<Edge>{{A::Horn, true}}));
  EXPECT_FLOAT_EQ(mapper_.vertical(), 0);
}

TEST_F(InputMapperTest, OnlyDrivingScreensGetTheDrivingControls) {
  mapper_.keyDown("W");
  mapper_.keyDown("H");
  EXPECT_TRUE(step(false).empty());  // the horn does not sound in a menu
  EXPECT_FLOAT_EQ(mapper_.vertical(), 0);
  mapper_.keyDown("Escape");
  mapper_.keyDown("F12");
  EXPECT_EQ(step(false), (std::vector<Edge>{{A::Pause, true}, {A::Screenshot, true}}));
  // The drive begins with W still held: the throttle builds from 0, the horn needs a new press.
  EXPECT_TRUE(step(true).empty());
  EXPECT_FLOAT_EQ(mapper_.vertical(), 0.3f);
  mapper_.keyUp("H");
  mapper_.keyDown("H");
  EXPECT_EQ(step(true), (std::vector<Edge>{{A::Horn, true}}));
  // The drive ends (a pause panel) while the horn is held: it is released for the game.
  EXPECT_EQ(step(false), (std::vector<Edge>{{A::Horn, false}}));
  EXPECT_FLOAT_EQ(input_.axis("Vertical"), 0);
}

TEST_F(InputMapperTest, GamepadTriggersAndStickAreAnalogWithADeadZone) {
  using P = InputMapper::PadAxis;
  mapper_.padAxis(P::RightTrigger, 0.6f);
  mapper_.padAxis(P::LeftTrigger, 0.2f);
  step();
  EXPECT_FLOAT_EQ(mapper_.vertical(), 0.4f);  // no smoothing for analog controls
  struct Row {
    float stick, steering;
  };
  const Row rows[] = {
      {0.1f, 0},               // inside the dead zone
      {0.15f, 0},              // at its edge
      {0.575f, 0.5f},          // halfway through the rest of the travel
      {-1, -1},       {2, 1},  // out of range is clamped
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stick);
    mapper_.padAxis(P::LeftX, row.stick);
    step();
    EXPECT_NEAR(mapper_.horizontal(), row.steering, 1e-6);
  }
  // Keys add to the analog value, the sum clamped.
  mapper_.padAxis(P::LeftX, 0.8f);
  mapper_.keyDown("D");
  step();
  step();
  step();
  step();
  EXPECT_FLOAT_EQ(mapper_.horizontal(), 1);
}

TEST_F(InputMapperTest, GamepadButtonsAndUnplugging) {
  using B = InputMapper::PadButton;
  mapper_.padButton(B::A, true);
  mapper_.padButton(B::LeftShoulder, true);
  mapper_.padButton(B::RightShoulder, true);
  mapper_.padButton(B::Start, true);
  mapper_.padAxis(InputMapper::PadAxis::RightTrigger, 1);
  EXPECT_EQ(step(), (std::vector<Edge>{
                        {A::IndicatorLeft, true}, {A::IndicatorRight, true}, {A::Pause, true}}));
  EXPECT_FLOAT_EQ(mapper_.handbrake(), 0.8f);
  mapper_.padRemoved();
  EXPECT_EQ(step(), (std::vector<Edge>{
                        {A::Pause, false}, {A::IndicatorLeft, false}, {A::IndicatorRight, false}}));
  EXPECT_FLOAT_EQ(mapper_.vertical(), 0);
  EXPECT_FLOAT_EQ(mapper_.handbrake(), 0);
}

// Screen points of the controls at 1920x1080.
Vec2 centreOf(const TouchControls::Rect& r) {
  return (r.min + r.max) * 0.5f;
}

TEST_F(InputMapperTest, TheWheelTurnsWithADragWhileAnotherFingerWorksAPedal) {
  TouchControls& t = mapper_.touch();
  const auto& l = t.layout();
  const Vec2 c = l.wheel.centre;
  const float r = l.wheel.radius * 0.8f;
  t.fingerDown(1, c + Vec2{0, -r});  // top of the wheel
  t.fingerDown(2, centreOf(l.throttle));
  t.fingerMove(1, c + Vec2{r * 0.70710678f, -r * 0.70710678f});  // a quarter of 180° clockwise
  step();
  EXPECT_NEAR(mapper_.horizontal(), 45.0f / TouchControls::kWheelLockDegrees, 1e-4);
  EXPECT_FLOAT_EQ(mapper_.vertical(), 0.3f);
  // Round past the bottom (through the ±180° seam) to full lock and beyond: clamped.
  t.fingerMove(1, c + Vec2{r, 0});
  t.fingerMove(1, c + Vec2{0, r});
  t.fingerMove(1, c + Vec2{-r, 0});
  step();
  EXPECT_FLOAT_EQ(mapper_.horizontal(), 1);
  // The throttle finger slides onto the brake: it still holds the throttle.
  t.fingerMove(2, centreOf(l.brake));
  t.fingerUp(1);  // the wheel springs back
  step();
  EXPECT_FLOAT_EQ(mapper_.horizontal(), 0);
  EXPECT_FLOAT_EQ(mapper_.vertical(), 0.9f);
  // A second finger on the wheel is ignored; one outside every control holds nothing.
  t.fingerDown(3, c);
  t.fingerDown(4, c + Vec2{10, 0});
  t.fingerMove(4, c + Vec2{0, 10});
  t.fingerDown(5, {960, 100});
  t.fingerUp(2);
  t.fingerMove(3, c + Vec2{0, 10});
  step();
  EXPECT_GT(mapper_.horizontal(), 0);
  EXPECT_FLOAT_EQ(mapper_.vertical(), 0.6f);  // letting go at 3 units/s
}

TEST_F(InputMapperTest, TouchButtonsSteerLikeKeysAndTheLayoutFollowsTheScreen) {
  TouchControls& t = mapper_.touch();
  t.setSteering(TouchControls::Steering::Buttons);
  t.fingerDown(7, centreOf(t.layout().left));
  t.fingerDown(8, centreOf(t.layout().brake));
  t.fingerDown(9, centreOf(t.layout().handbrake));
  step();
  EXPECT_FLOAT_EQ(mapper_.horizontal(), -0.3f);
  EXPECT_FLOAT_EQ(mapper_.vertical(), -0.3f);
  EXPECT_FLOAT_EQ(mapper_.handbrake(), 0.8f);
  // Sizes scale with the height; the pedals keep to the right edge.
  t.setScreenSize(1280, 720);
  EXPECT_FLOAT_EQ(t.layout().wheel.radius, 220.0f * 720 / 1080);
  EXPECT_FLOAT_EQ(t.layout().throttle.max.x, 1280 - 60.0f * 720 / 1080);
  EXPECT_FLOAT_EQ(t.layout().throttle.max.y, 720 - 80.0f * 720 / 1080);
  t.setSteering(TouchControls::Steering::Wheel);  // switching lets every finger go
  step();
  EXPECT_FLOAT_EQ(mapper_.horizontal(), 0);
  EXPECT_FLOAT_EQ(mapper_.handbrake(), 0);
}

// The on-screen controls show for a finger and go once keys or the gamepad drive; keys that do
// not drive (an indicator, the screenshot) and a resting stick leave them as they are. Hidden,
// they still steer under a finger, and that finger shows them again.
TEST_F(InputMapperTest, TheTouchControlsShowForAFingerAndGoWhenKeysOrTheGamepadDrive) {
  using Axis = InputMapper::PadAxis;
  using Pad = InputMapper::PadButton;
  struct Row {
    const char* what;
    std::function<void(InputMapper&)> act;
    bool shown;  // after it, from shown
  };
  const Row rows[] = {
      {"W", [](InputMapper& m) { m.keyDown("W"); }, false},
      {"Left", [](InputMapper& m) { m.keyDown("Left"); }, false},
      {"Space", [](InputMapper& m) { m.keyDown("Space"); }, false},
      {"Q, the left indicator", [](InputMapper& m) { m.keyDown("Q"); }, true},
      {"F12", [](InputMapper& m) { m.keyDown("F12"); }, true},
      {"right trigger", [](InputMapper& m) { m.padAxis(Axis::RightTrigger, 0.8f); }, false},
      {"stick pushed", [](InputMapper& m) { m.padAxis(Axis::LeftX, -0.6f); }, false},
      {"stick within its dead zone", [](InputMapper& m) { m.padAxis(Axis::LeftX, 0.1f); }, true},
      {"pad A, the handbrake", [](InputMapper& m) { m.padButton(Pad::A, true); }, false},
      {"pad Start", [](InputMapper& m) { m.padButton(Pad::Start, true); }, true},
  };
  for (const Row& r : rows) {
    InputMapper m;
    ASSERT_TRUE(m.touch().shown()) << "shown before any input";
    r.act(m);
    m.update(kFrame, true, input_);
    EXPECT_EQ(m.touch().shown(), r.shown) << r.what;
  }
  // Hidden by the keys, a finger on the pedal still drives, and shows them.
  mapper_.keyDown("D");
  mapper_.keyUp("D");
  ASSERT_FALSE(mapper_.touch().shown());
  const auto& pedal = mapper_.touch().layout().throttle;
  mapper_.touch().fingerDown(7, (pedal.min + pedal.max) * 0.5f);
  step();
  EXPECT_TRUE(mapper_.touch().shown());
  EXPECT_GT(input_.axis("Vertical"), 0);
}

}  // namespace
}  // namespace nh
