#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/backend/Input.h"
#include "platform/kits/InputMapper.h"
#include "platform/kits/TouchControls.h"

namespace nh {
namespace {

using Rect = TouchControls::Rect;

// One control of the layout, as a box for the checks (the wheel by its bounding square).
struct Placed {
  std::string name;
  Rect box;
};

std::vector<Placed> placed(const TouchControls& t) {
  const auto& l = t.layout();
  std::vector<Placed> out;
  if (t.steering() == TouchControls::Steering::Wheel) {
    const Vec2 r{l.wheel.radius, l.wheel.radius};
    out.push_back({"wheel", {l.wheel.centre - r, l.wheel.centre + r}});
  } else {
    out.push_back({"left", l.left});
    out.push_back({"right", l.right});
  }
  out.push_back({"throttle", l.throttle});
  out.push_back({"brake", l.brake});
  out.push_back({"handbrake", l.handbrake});
  for (const auto& b : l.buttons) {
    out.push_back({std::string(KeyBindings::actionName(b.action)), b.rect});
  }
  return out;
}

bool overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Every window a player may have, in drawable pixels: each control lies wholly on the screen,
// none overlaps another, none is too small for a fingertip, and a finger at the middle of each
// works that control (the pedals drive, the buttons hold their action), in both steering choices.
TEST(TouchControlsTest, EveryControlIsOnScreenApartAndReachableAtEveryWindowSize) {
  struct Size {
    float w, h;
    const char* what;
  };
  const Size sizes[] = {
      {1280, 720, "the default window"},
      {2560, 1440, "the default window on a screen of density 2"},
      {1920, 1080, "full HD"},
      {1024, 768, "4:3"},
      {2520, 1080, "21:9"},
      {320, 240, "the smallest window the settings allow"},
      {800, 800, "square, narrower than 4:3"},
      {480, 900, "a tall narrow window"},
      {1071, 2379, "a phone upright (412 x 915 points at 2.6 pixels each)"},
      {2379, 1071, "the phone on its side"},
      {412, 915, "the phone's points upright"},
      {720, 1280, "9:16 upright"},
      {768, 1024, "a tablet upright"},
      {16384, 240, "the widest the settings allow"},
  };
  for (const Size& s : sizes) {
    for (auto steering : {TouchControls::Steering::Wheel, TouchControls::Steering::Buttons}) {
      const std::string where =
          std::string(s.what) + " " + std::to_string(int(s.w)) + "x" + std::to_string(int(s.h)) +
          (steering == TouchControls::Steering::Wheel ? " wheel" : " buttons");
      InputMapper mapper;
      TouchControls& t = mapper.touch();
      t.setScreenSize(s.w, s.h);
      t.setSteering(steering);
      const auto all = placed(t);
      // Fingertips: 7 mm, about 1/20 of the short side of a phone held sideways.
      const float minSide = std::min(s.w, s.h) / 20;
      for (std::size_t i = 0; i < all.size(); ++i) {
        const Rect& r = all[i].box;
        EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= s.w && r.max.y <= s.h)
            << where << ": " << all[i].name << " runs off the screen";
        EXPECT_GE(std::min(r.max.x - r.min.x, r.max.y - r.min.y), minSide)
            << where << ": " << all[i].name << " is too small to touch";
        for (std::size_t j = i + 1; j < all.size(); ++j) {
          EXPECT_FALSE(overlap(r, all[j].box))
              << where << ": " << all[i].name << " overlaps " << all[j].name;
        }
      }
      // A finger on each: what it works, and nothing else.
      Input input;
      const auto& l = t.layout();
      mapper.fingerDown(1, l.throttle.centre());
      mapper.update(1, true, input);
      EXPECT_FLOAT_EQ(input.axis("Vertical"), 1) << where << ": the throttle";
      mapper.fingerUp(1);
      mapper.fingerDown(2, l.brake.centre());
      mapper.update(1, true, input);
      EXPECT_FLOAT_EQ(input.axis("Vertical"), -1) << where << ": the brake";
      mapper.fingerUp(2);
      mapper.fingerDown(3, l.handbrake.centre());
      mapper.update(1, true, input);
      EXPECT_FLOAT_EQ(input.axis("Handbrake"), 1) << where << ": the handbrake";
      mapper.fingerUp(3);
      for (const auto& b : l.buttons) {
        mapper.fingerDown(4, b.rect.centre());
        const auto pressed = mapper.update(0.01, true, input);
        mapper.fingerUp(4);
        const auto released = mapper.update(0.01, true, input);
        EXPECT_EQ(pressed, (std::vector<InputMapper::Edge>{{b.action, true}}))
            << where << ": " << KeyBindings::actionName(b.action);
        EXPECT_EQ(released, (std::vector<InputMapper::Edge>{{b.action, false}}))
            << where << ": " << KeyBindings::actionName(b.action);
      }
    }
  }
}

// Held upright, a phone is held by its lower half: every control lies in the lowest 40% of the
// screen, the steering at the left, the pedals at the right, so the thumbs reach them all.
TEST(TouchControlsTest, UprightEveryControlIsInReachOfTheThumbs) {
  for (const Vec2 size : {Vec2{1071, 2379}, Vec2{412, 915}, Vec2{720, 1280}, Vec2{768, 1024}}) {
    for (auto steering : {TouchControls::Steering::Wheel, TouchControls::Steering::Buttons}) {
      TouchControls t;
      t.setScreenSize(size.x, size.y);
      t.setSteering(steering);
      const std::string where = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
      for (const Placed& p : placed(t)) {
        EXPECT_GE(p.box.min.y, 0.6f * size.y) << where << ": " << p.name << " is out of reach";
      }
      const auto& l = t.layout();
      const float steeringRight = steering == TouchControls::Steering::Wheel
                                      ? l.wheel.centre.x + l.wheel.radius
                                      : l.right.max.x;
      EXPECT_LE(steeringRight, size.x / 2) << where << ": the steering is not at the left";
      for (const Rect& pedal : {l.throttle, l.brake, l.handbrake}) {
        EXPECT_GE(pedal.min.x, size.x / 2) << where << ": a pedal is not at the right";
      }
    }
  }
}

// The buttons work as their keys do: a tap shorter than a frame still presses and releases, a
// second finger on a held button adds nothing, each finger lets go of its own, and a finger that
// slides off keeps the button it went down on until it lifts. Losing the window's focus or a new
// steering choice lets every button go.
TEST(TouchControlsTest, TheActionButtonsPressAndReleaseAsTheirKeysDo) {
  InputMapper mapper;
  Input input;
  const auto& l = mapper.touch().layout();
  const auto at = [&](InputAction a) {
    for (const auto& b : l.buttons) {
      if (b.action == a) return b.rect.centre();
    }
    ADD_FAILURE() << "no button for " << KeyBindings::actionName(a);
    return Vec2{};
  };
  using E = InputMapper::Edge;
  using A = InputAction;
  mapper.fingerDown(1, at(A::IndicatorLeft));
  mapper.fingerUp(1);
  EXPECT_EQ(mapper.update(0.01, true, input),
            (std::vector<E>{{A::IndicatorLeft, true}, {A::IndicatorLeft, false}}))
      << "a quick tap";
  mapper.fingerDown(1, at(A::Recover));
  mapper.fingerDown(2, at(A::Recover));
  mapper.fingerMove(1, at(A::Hazards));  // slides off onto another button
  mapper.fingerUp(2);
  EXPECT_EQ(mapper.update(0.01, true, input), (std::vector<E>{{A::Recover, true}}))
      << "held by the first finger still";
  mapper.fingerUp(1);
  EXPECT_EQ(mapper.update(0.01, true, input), (std::vector<E>{{A::Recover, false}}));
  mapper.fingerDown(1, at(A::CameraView));
  mapper.fingerDown(2, at(A::IndicatorRight));
  mapper.releaseFingers();  // the window lost the focus
  EXPECT_EQ(mapper.update(0.01, true, input), (std::vector<E>{{A::CameraView, true},
                                                              {A::IndicatorRight, true},
                                                              {A::CameraView, false},
                                                              {A::IndicatorRight, false}}))
      << "pressed and let go before a frame: both seen, as keys are";
  mapper.fingerDown(1, at(A::Hazards));
  ASSERT_EQ(mapper.update(0.01, true, input), (std::vector<E>{{A::Hazards, true}}));
  mapper.setTouchSteering(TouchControls::Steering::Buttons);
  EXPECT_EQ(mapper.update(0.01, true, input), (std::vector<E>{{A::Hazards, false}}));
}

// A finger on the wheel's rim, `degrees` clockwise from its right (the wheel's ±180° seam is at
// its left).
Vec2 onRim(const TouchControls& t, float degrees) {
  const float r = t.layout().wheel.radius * 0.8f;
  const float a = degrees * std::numbers::pi_v<float> / 180;
  return t.layout().wheel.centre + Vec2{r * std::cos(a), r * std::sin(a)};
}

// Turned anticlockwise from the top, past the left and on towards the bottom, the wheel crosses
// its seam and keeps turning left; it does not jump to full right lock.
TEST(TouchControls, TheWheelTurnsLeftAcrossItsSeam) {
  TouchControls t;
  t.fingerDown(1, onRim(t, -90));  // the top
  t.fingerMove(1, onRim(t, -135));
  t.fingerMove(1, onRim(t, -170));
  EXPECT_NEAR(t.wheelDegrees(), -80, 1e-3);
  t.fingerMove(1, onRim(t, 170));  // just past the seam
  EXPECT_NEAR(t.wheelDegrees(), -100, 1e-3);
  EXPECT_NEAR(t.steer(), -100 / TouchControls::kWheelLockDegrees, 1e-5);
  t.fingerMove(1, onRim(t, 120));  // on to full left lock, and beyond: held there
  EXPECT_FLOAT_EQ(t.steer(), -1);
}

}  // namespace
}  // namespace nh
