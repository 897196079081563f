#pragma once

#include <map>

#include "platform/core/Math.h"

namespace nh {

// The on-screen driving controls of a phone, also worked by the mouse acting as one finger:
// steering by a wheel turned with a drag or by left and right buttons (the vehicle kit's mobile
// control choice), throttle and brake pedals and a handbrake button. Each finger belongs to the
// control it first touched until it lifts, so steering and a pedal work at once.
//
// Positions are laid out at the reference height of 1080 pixels and scaled by the screen's
// height: steering at the bottom left, pedals and handbrake at the bottom right.
class TouchControls {
 public:
  enum class Steering { Wheel, Buttons };
  struct Circle {
    Vec2 centre;  // screen pixels from the top left
    float radius = 0;
  };
  struct Rect {
    Vec2 min, max;  // screen pixels from the top left
    bool contains(Vec2 p) const {
      return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
  };
  // Where the controls are on a screen of the current size (for drawing them too).
  struct Layout {
    Circle wheel;
    Rect left, right, throttle, brake, handbrake;
  };

  // Degrees the wheel turns each way at full lock.
  static constexpr float kWheelLockDegrees = 135;

  TouchControls() { relayout(); }

  void setScreenSize(float width, float height);
  void setSteering(Steering s);
  Steering steering() const { return steering_; }
  const Layout& layout() const { return layout_; }

  // A finger (or the mouse, with its own id) goes down, moves or lifts, at screen pixels.
  void fingerDown(long long id, Vec2 p);
  void fingerMove(long long id, Vec2 p);
  void fingerUp(long long id);
  // Whether they are drawn: a finger (or the mouse) going down shows them, a key or the gamepad
  // driving hides them. Hidden, they still take fingers.
  bool shown() const { return shown_; }
  void hide() { shown_ = false; }
  void releaseAll() {
    fingers_.clear();
    wheelDegrees_ = 0;
  }

  // Steering -1 (left) .. 1 (right): the wheel's turn, or the buttons held.
  float steer() const;
  bool throttleHeld() const { return held(Control::Throttle); }
  bool brakeHeld() const { return held(Control::Brake); }
  bool handbrakeHeld() const { return held(Control::Handbrake); }
  // True while some finger turns the wheel (it springs back to centre once let go).
  bool wheelHeld() const { return held(Control::Wheel); }
  float wheelDegrees() const { return wheelDegrees_; }  // + is clockwise (to the right)

 private:
  enum class Control { Wheel, Left, Right, Throttle, Brake, Handbrake };
  struct Finger {
    Control control = Control::Wheel;
    float lastAngle = 0;  // degrees about the wheel's centre, for the wheel
  };
  bool held(Control c) const;
  void relayout();

  float width_ = 1920, height_ = 1080;
  Steering steering_ = Steering::Wheel;
  Layout layout_;
  std::map<long long, Finger> fingers_;
  float wheelDegrees_ = 0;
  bool shown_ = true;
};

}  // namespace nh
