#include <cmath>
#include <vector>

#include "BehaviourStage.h"
#include "behaviours/TouchCameraRotation.h"

namespace nh {

class TouchCameraRotationTest : public BehaviourStage {
 protected:
  void SetUp() override {
    BehaviourStage::SetUp();
    build();
  }
  void fresh() {
    restart(true);
    build();
  }
  void build() {
    turntable_ = &make("Turntable");
    rotation_ = &attach<TouchCameraRotation>(*turntable_, "TouchCameraRotation");
    frame();  // start runs; the first idle turn happens here
    turntable_->setRotation(Quat::identity());
  }

  // One frame with the pointer in `state` and this "Mouse X" reading; returns the turn about the
  // object's up axis, in degrees (positive turns right).
  float step(Input::Pointer state, float mouseX = 0) {
    engine->input().setPointer(state);
    engine->input().setAxis("Mouse X", mouseX);
    const float before = turntable_->rotation().toEulerDegrees().y;
    frame();
    const float turned = turntable_->rotation().toEulerDegrees().y - before;
    return std::remainder(turned, 360.0f);
  }
  float press() { return step(Input::Pointer::Down); }
  float drag(float mouseX) { return step(Input::Pointer::Held, mouseX); }
  float coast() { return step(Input::Pointer::Up); }

  SceneObject* turntable_ = nullptr;
  TouchCameraRotation* rotation_ = nullptr;
};

constexpr float kEps = 1e-3f;

TEST_F(TouchCameraRotationTest, IdleTurnBeforeTheFirstTouch) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(coast(), 0.05f, kEps);
}

// A steady drag of a per frame turns by -2a/10 per frame, against the drag.
TEST_F(TouchCameraRotationTest, SteadyDragTurnsAgainstTheDrag) {
  struct Case {
    const char* name;
    float a;
    float firstTurn;   // the first held frame compares against the start value 0
    float steadyTurn;  // -2a/10
    int direction;
  } cases[] = {
      {"drag right", 2, -0.2f, -0.4f, -1},
      {"drag left", -3, 0.3f, 0.6f, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    EXPECT_NEAR(press(), 0, kEps) << "the pressing frame does not turn";
    EXPECT_EQ(rotation_->f_difX, 0);
    EXPECT_NEAR(drag(c.a), c.firstTurn, kEps);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(drag(c.a), c.steadyTurn, kEps);
    EXPECT_NEAR(rotation_->f_difX, 2 * std::fabs(c.a), kEps);
    EXPECT_EQ(rotation_->i_direction, c.direction);
  }
}

// A finger that stops without lifting turns once more, by a tenth of the last reading and
// against the last drag, then holds still.
TEST_F(TouchCameraRotationTest, StillFingerTurnsOnceMoreThenStops) {
  press();
  drag(2);
  drag(2);
  EXPECT_NEAR(drag(0), -0.2f, kEps);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(drag(0), 0, kEps);
}

// After a fast drag to the left and a lift the turn goes on positively, slowing by 0.005 degrees
// per frame until it settles on the idle turn.
TEST_F(TouchCameraRotationTest, CoastingSlowsToTheIdleTurn) {
  press();
  drag(-5);
  drag(-5);  // f_difX 10
  float previous = coast();
  EXPECT_NEAR(previous, 0.995f, kEps);
  for (int i = 0; i < 100; ++i) {
    const float t = coast();
    EXPECT_NEAR(previous - t, 0.005f, kEps);
    previous = t;
  }
  for (int i = 0; i < 200; ++i) coast();
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(coast(), 0.05f, 0.006f);
  EXPECT_GE(rotation_->f_difX, 0.5f - kEps);
  EXPECT_LT(rotation_->f_difX, 0.55f);
}

// A first touch that is a tap stops the turn; it then rises by 0.005 degrees per frame to the
// idle turn, in the direction of the last drag.
TEST_F(TouchCameraRotationTest, TapStopsTheTurnWhichRisesBackToIdle) {
  struct Case {
    const char* name;
    bool dragRightFirst;
    float sign;
  } cases[] = {
      {"first touch ever: direction 1", false, 1},
      {"after a drag to the right: direction -1", true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    if (c.dragRightFirst) {
      press();
      drag(1);
      for (int i = 0; i < 100; ++i) coast();  // back at the idle turn
    }
    EXPECT_NEAR(press(), 0, kEps);
    const std::vector<float> rising = {0.005f, 0.01f, 0.015f, 0.02f};
    for (float r : rising) EXPECT_NEAR(coast(), c.sign * r, kEps);
    for (int i = 0; i < 20; ++i) coast();
    EXPECT_NEAR(coast(), c.sign * 0.05f, 0.006f);
  }
}

// f_lastX survives the lift: the first held frame of a new drag compares against the old one.
TEST_F(TouchCameraRotationTest, NewDragComparesAgainstThePreviousDrag) {
  press();
  drag(2);  // f_lastX -2
  coast();
  press();
  EXPECT_NEAR(drag(2), -0.4f, kEps);
}

}  // namespace nh
