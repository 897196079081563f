/*
 * Feeds stick values into the engine's input and checks what a CarControl hands to the CarMover on
 * its own object after a short advance. A second object has no mover, and there the control must
 * stay unbound and log no error.
 */
#include "BehaviourStage.h"
#include "behaviours/CarControl.h"
#include "platform/kits/CarMover.h"

namespace nh {

class CarControlTest : public BehaviourStage {};

// Each physics step passes "Vertical" as both accelerate and foot brake, no hand brake, and
// "Horizontal" as steering.
TEST_F(CarControlTest, AxesDriveTheCarMover) {
  SceneObject& car = make("TrafficCar");
  auto& mover = attach<CarMover>(car, "CarMover");
  // The mover goes on first because the control wakes inside attach, and m_Car is checked before
  // any frame has run.
  auto& control = attach<CarControl>(car, "CarControl");
  EXPECT_EQ(control.m_Car, &mover);
  struct Case {
    const char* name;
    float h, v;
  } cases[] = {
      {"stick forward", 0, 1},
      {"stick back: -1 on both", 0, -1},
      {"half left, slight throttle", -0.5f, 0.25f},
      {"released", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine->input().setAxis("Horizontal", c.h);
    engine->input().setAxis("Vertical", c.v);
    // The count taken before advancing proves that this case reached the mover, so values left
    // from the previous case cannot pass.
    const int moves = mover.moves;
    advance(0.02);
    EXPECT_GT(mover.moves, moves);
    EXPECT_EQ(mover.lastAccelerate, c.v);
    EXPECT_EQ(mover.lastFootBrake, c.v);
    EXPECT_EQ(mover.lastHandBrake, 0);
    EXPECT_EQ(mover.lastSteering, c.h);
  }
}

TEST_F(CarControlTest, ObjectWithoutCarMoverIsLeftAlone) {
  auto& control = attach<CarControl>(make("Prop"), "CarControl");
  advance(0.1);
  EXPECT_EQ(control.m_Car, nullptr);
  EXPECT_EQ(errorsText(), "");
}

}  // namespace nh
