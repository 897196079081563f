// The touch controls in the window as a first-time player meets them: laid out for the window
// from its first frame, worked by SDL's touch events with several fingers at once, the action
// buttons going where the keys go. Run under tools/with-xvfb.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "WindowPlayFixture.h"
#include "app/DrivingControls.h"
#include "missions/GameManager.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Route.h"
#include "platform/kits/TouchControls.h"

namespace nh {
namespace {

class WindowAppTouchTest : public window_play::WindowPlayFixture {
 protected:
  WindowAppTouchTest() {
    width_ = 1280;  // the size a first-time player's window opens at
    height_ = 720;
  }
  const TouchControls& touch() { return session_->touchControls(); }
  Vec2 button(InputAction a) {
    for (const auto& b : touch().layout().buttons) {
      if (b.action == a) return b.rect.centre();
    }
    ADD_FAILURE() << "no touch button for " << KeyBindings::actionName(a);
    return {};
  }
  // City level 1 set up and its intro over, headless, then the window's loop.
  void toCityLevelOne() {
    console("set pref Modes 1");
    console("set static LevelSelection.LevelNo 0");
    console("load scene_night");
    const DrivingControls controls(*engine_);
    for (int i = 0; i < 600 && !controls.active(); ++i) console("advance 0.1");
    ASSERT_TRUE(controls.active()) << "the controls never came";
    play(2);
    closeAd();
  }
  GameManager& game() { return *engine_->findBehaviour<GameManager>(); }
};

// On a fresh launch, before any resize, the pedals are on the window: a finger held on the gas
// drives the truck; meanwhile other fingers switch the left indicator on with its button and hold
// the scene's horn button, each on its own.
TEST_F(WindowAppTouchTest, FromTheFirstFrameAFingerOnTheGasDrivesWhileOthersIndicateAndHoot) {
  play(1);
  EXPECT_FLOAT_EQ(touch().screenWidth(), static_cast<float>(app_->window().width()));
  EXPECT_FLOAT_EQ(touch().screenHeight(), static_cast<float>(app_->window().height()));
  const auto& gas = touch().layout().throttle;
  EXPECT_LE(gas.max.y, static_cast<float>(app_->window().height())) << "the gas is off-screen";
  toCityLevelOne();
  if (HasFatalFailure()) return;
  ASSERT_LT(speedKmh(), 0.5f) << "at rest before the gas";
  fingerAt(SDL_FINGERDOWN, 1, gas.centre());
  play(10, 5);
  EXPECT_GT(speedKmh(), 3) << "held on the gas, the truck moves";

  fingerAt(SDL_FINGERDOWN, 2, button(InputAction::IndicatorLeft));
  fingerAt(SDL_FINGERUP, 2, button(InputAction::IndicatorLeft));
  play(2);
  EXPECT_EQ(console("get indicator"), "left\n");
  const auto [hx, hy] = centre(game().ui->path() + "/HornButton");
  fingerAt(SDL_FINGERDOWN, 3, {hx, hy});
  play(2);
  EXPECT_TRUE(game().HornTruck->isPlaying()) << "the horn sounds while its button is held";
  fingerAt(SDL_FINGERUP, 3, {hx, hy});
  play(2);
  EXPECT_FALSE(game().HornTruck->isPlaying());
  EXPECT_GT(speedKmh(), 3) << "the gas still held";
  fingerAt(SDL_FINGERUP, 1, gas.centre());
  play(1);
}

// Stuck off the road: the hazard lights by their button while it stands there, then the recover
// button puts the rig back on the route, at rest, the lights as they were.
TEST_F(WindowAppTouchTest, TheRecoverButtonPutsAStuckRigBackOnItsRoute) {
  toCityLevelOne();
  if (HasFatalFailure()) return;
  SceneObject& truck = *selectedTruck(*engine_);
  const std::vector<Vec3> way =
      Route::firstActive(*engine_->activeScene(), engine_->prefs())->points;
  const Vec3 off = way[3] + Vec3{9, 1, 4};
  console("set position " + truck.path() + " " + std::to_string(off.x) + " " +
          std::to_string(off.y) + " " + std::to_string(off.z));
  play(3);
  fingerAt(SDL_FINGERDOWN, 5, button(InputAction::Hazards));
  fingerAt(SDL_FINGERUP, 5, button(InputAction::Hazards));
  play(2);
  EXPECT_EQ(console("get indicator"), "both\n");
  fingerAt(SDL_FINGERDOWN, 6, button(InputAction::Recover));
  play(1);
  fingerAt(SDL_FINGERUP, 6, button(InputAction::Recover));
  play(10, 5);
  const Vec3 at = truck.position();
  float nearest = 1e9f;
  for (const Vec3& p : way) nearest = std::min(nearest, std::hypot(p.x - at.x, p.z - at.z));
  EXPECT_LT(nearest, 1.5f) << "back on a point of the route, at " << at;
  EXPECT_LT(speedKmh(), 1) << "at rest";
  EXPECT_EQ(console("get indicator"), "both\n");
}

// A phone held upright (9:16, as large as the test's screen allows): the controls are laid out
// upright from the first frame, and one thumb turns the wheel while the other holds the gas; the
// truck drives off and turns with the wheel.
class WindowAppTouchUprightTest : public WindowAppTouchTest {
 protected:
  WindowAppTouchUprightTest() {
    width_ = 396;
    height_ = 704;
  }
};

TEST_F(WindowAppTouchUprightTest, OneThumbSteersWhileTheOtherHoldsTheGas) {
  toCityLevelOne();
  if (HasFatalFailure()) return;
  const auto& l = touch().layout();
  const float h = static_cast<float>(app_->window().height());
  ASSERT_GT(h, static_cast<float>(app_->window().width())) << "the window is upright";
  EXPECT_GT(l.wheel.centre.y - l.wheel.radius, 0.6f * h) << "the wheel is low, for the thumb";
  EXPECT_GT(l.throttle.min.y, 0.6f * h) << "the gas is low, for the thumb";
  SceneObject& truck = *selectedTruck(*engine_);
  const Vec3 ahead = truck.rotation().rotate(Vec3::forward());
  const Vec2 top = l.wheel.centre + Vec2{0, -0.8f * l.wheel.radius};
  const Vec2 right = l.wheel.centre + Vec2{0.8f * l.wheel.radius, 0};
  fingerAt(SDL_FINGERDOWN, 1, l.throttle.centre());
  fingerAt(SDL_FINGERDOWN, 2, top);
  play(2);
  fingerAt(SDL_FINGERMOTION, 2, right);  // a quarter turn clockwise
  play(2);
  EXPECT_TRUE(touch().throttleHeld() && touch().wheelHeld()) << "both thumbs hold their control";
  EXPECT_GT(touch().steer(), 0.5f) << "the wheel turned right";
  play(10, 5);
  EXPECT_GT(speedKmh(), 3) << "held on the gas, the truck moves while it steers";
  const Vec3 now = truck.rotation().rotate(Vec3::forward());
  const float turned = std::acos(std::clamp(ahead.x * now.x + ahead.z * now.z, -1.0f, 1.0f) /
                                 std::hypot(ahead.x, ahead.z) / std::hypot(now.x, now.z));
  // Degrees in the quarter second since the gas took: straight on, it stays under half a degree.
  EXPECT_GT(turned * 180 / 3.14159265f, 2) << "the truck turned with the wheel";
  fingerAt(SDL_FINGERUP, 2, right);
  fingerAt(SDL_FINGERUP, 1, l.throttle.centre());
  play(1);
  EXPECT_FALSE(touch().wheelHeld() || touch().throttleHeld());
}

}  // namespace
}  // namespace nh
