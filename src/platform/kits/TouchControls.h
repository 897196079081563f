#pragma once

#include <array>
#include <map>

#include "platform/core/Math.h"
#include "platform/kits/KeyBindings.h"

namespace nh {

// The on-screen driving controls of a phone, also worked by the mouse acting as one finger:
// steering by a wheel turned with a drag or by left and right buttons (the vehicle kit's mobile
// control choice), throttle and brake pedals, a handbrake button, and the buttons of the actions
// a keyboard has keys for and the scenes have no button for (the indicators, the hazard lights,
// the camera's next view, putting the rig back on its route). Each finger belongs to the control
// it first touched until it lifts, so steering, a pedal and a button work at once.
//
// Positions are laid out at the reference height of 1080 pixels and scaled by the screen's
// height (by its width instead when it is narrower than 4:3, so everything stays on it): steering
// at the bottom left, pedals and handbrake at the bottom right, the left indicator and the camera
// view above the steering, the right indicator, the hazard lights and the recover button under
// the scene's pause button. The scenes keep their own controls clear of all of them. On an
// upright screen (taller than wide) the reference is at least 1080 x 1920 pixels, and
// every button lies low, within the thumbs' reach: the action buttons over the steering and the
// pedals.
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
    Vec2 centre() const { return (min + max) * 0.5f; }
  };
  // A button that holds an action while a finger is on it, as the action's key does.
  struct ActionButton {
    InputAction action;
    Rect rect;
    const char* label;  // drawn on it
  };
  static constexpr int kActionButtons = 5;
  // Where the controls are on a screen of the current size (for drawing them too).
  struct Layout {
    Circle wheel;
    Rect left, right, throttle, brake, handbrake;
    std::array<ActionButton, kActionButtons> buttons;
  };

  // Degrees the wheel turns each way at full lock.
  static constexpr float kWheelLockDegrees = 135;
  // The reference screen the positions are given on (pixels): its height, and the narrowest
  // width (4:3) at which they keep their height's scale.
  static constexpr float kReferenceHeight = 1080, kReferenceWidth = 1440;
  // The least reference screen of an upright screen (pixels).
  static constexpr float kUprightWidth = 1080, kUprightHeight = 1920;

  TouchControls() { relayout(); }

  // The drawable's size in pixels; the layout follows at once.
  void setScreenSize(float width, float height);
  float screenWidth() const { return width_; }
  float screenHeight() const { return height_; }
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
  // True while some finger is on the button of `action` (false for an action without one).
  bool actionHeld(InputAction action) const;
  // True while some finger turns the wheel (it springs back to centre once let go).
  bool wheelHeld() const { return held(Control::Wheel); }
  float wheelDegrees() const { return wheelDegrees_; }  // + is clockwise (to the right)

 private:
  enum class Control { Wheel, Left, Right, Throttle, Brake, Handbrake, Button };
  struct Finger {
    Control control = Control::Wheel;
    float lastAngle = 0;  // degrees about the wheel's centre, for the wheel
    int button = -1;      // index into the layout's buttons, for a button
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
