#include "platform/kits/TouchControls.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace nh {

namespace {

// Angle of `p` about `c`, degrees clockwise on screen (y grows downward).
float angleAbout(Vec2 c, Vec2 p) {
  return std::atan2(p.y - c.y, p.x - c.x) * 180.0f / std::numbers::pi_v<float>;
}

}  // namespace

void TouchControls::setScreenSize(float width, float height) {
  // A floor of 1 pixel keeps a zero or negative size from collapsing or flipping the layout.
  width_ = std::max(width, 1.0f);
  height_ = std::max(height, 1.0f);
  relayout();
}

void TouchControls::setSteering(Steering s) {
  if (s == steering_) return;
  steering_ = s;
  releaseAll();  // fingers on the old controls would hold nothing
}

void TouchControls::relayout() {
  // Reference pixels to screen pixels: by the height, or by the width on a screen narrower than
  // 4:3. Offsets from the top go by the height alone, as the scenes' top bars do, so the buttons
  // there stay under the pause button on any screen. An upright screen is at least 1080 x 1920
  // reference pixels, as the scenes' upright layouts are.
  const bool upright = height_ > width_;
  const float byHeight = height_ / kReferenceHeight;
  const float k = upright ? std::min(width_ / kUprightWidth, height_ / kUprightHeight)
                          : std::min(byHeight, width_ / kReferenceWidth);
  auto fromBottomLeft = [&](float x, float y, float w, float h) {
    return Rect{{x * k, height_ - (y + h) * k}, {(x + w) * k, height_ - y * k}};
  };
  auto fromBottomRight = [&](float x, float y, float w, float h) {
    return Rect{{width_ - (x + w) * k, height_ - (y + h) * k}, {width_ - x * k, height_ - y * k}};
  };
  auto fromTopLeft = [&](float x, float y, float w, float h) {
    return Rect{{x * k, y * byHeight}, {(x + w) * k, y * byHeight + h * k}};
  };
  auto fromTopRight = [&](float x, float y, float w, float h) {
    return Rect{{width_ - (x + w) * k, y * byHeight}, {width_ - x * k, y * byHeight + h * k}};
  };
  layout_.wheel = {{300 * k, height_ - 300 * k}, 220 * k};
  layout_.left = fromBottomLeft(60, 80, 200, 200);
  layout_.right = fromBottomLeft(300, 80, 200, 200);
  layout_.throttle = fromBottomRight(60, 80, 170, 300);
  layout_.brake = fromBottomRight(270, 80, 200, 200);
  layout_.handbrake = fromBottomRight(270, 320, 200, 120);
  if (upright) {
    // Held upright, the thumbs reach no higher than a little over the steering and the pedals:
    // the left indicator and the view above the steering, the right indicator, the hazard lights
    // and the recover button above the pedals, the horn beside the recover button.
    layout_.buttons = {{
        {InputAction::IndicatorLeft, fromBottomLeft(30, 560, 140, 130), "Indicator"},
        {InputAction::CameraView, fromBottomLeft(180, 560, 130, 130), "View"},
        {InputAction::IndicatorRight, fromBottomRight(30, 480, 140, 130), "Indicator"},
        {InputAction::Hazards, fromBottomRight(180, 480, 130, 130), "Hazard"},
        {InputAction::Recover, fromBottomRight(180, 620, 130, 130), "Recover"},
    }};
    return;
  }
  // Above the wheel, under the level number and the reward signs; under the pause and music
  // buttons, above the horn. Within 320 reference pixels of the sides, clear of the notices in
  // the middle 800 of a 4:3 screen.
  layout_.buttons = {{
      {InputAction::IndicatorLeft, fromTopLeft(30, 400, 140, 145), "Indicator"},
      {InputAction::CameraView, fromTopLeft(180, 400, 130, 145), "View"},
      {InputAction::IndicatorRight, fromTopRight(30, 205, 140, 120), "Indicator"},
      {InputAction::Hazards, fromTopRight(180, 205, 130, 120), "Hazard"},
      {InputAction::Recover, fromTopRight(180, 335, 130, 115), "Recover"},
  }};
}

void TouchControls::fingerDown(long long id, Vec2 p) {
  shown_ = true;
  if (fingers_.contains(id)) fingerUp(id);
  std::optional<Control> hit;
  if (steering_ == Steering::Wheel) {
    const Vec2 d = p - layout_.wheel.centre;
    if (d.x * d.x + d.y * d.y <= layout_.wheel.radius * layout_.wheel.radius) hit = Control::Wheel;
  } else if (layout_.left.contains(p)) {
    hit = Control::Left;
  } else if (layout_.right.contains(p)) {
    hit = Control::Right;
  }
  if (!hit) {
    if (layout_.throttle.contains(p))
      hit = Control::Throttle;
    else if (layout_.brake.contains(p))
      hit = Control::Brake;
    else if (layout_.handbrake.contains(p))
      hit = Control::Handbrake;
  }
  int button = -1;
  for (int i = 0; !hit && i < kActionButtons; ++i) {
    if (layout_.buttons[i].rect.contains(p)) {
      hit = Control::Button;
      button = i;
    }
  }
  if (!hit) return;  // not on a driving control: the UI's, or nothing
  if (*hit == Control::Wheel && held(Control::Wheel)) return;  // one hand on the wheel
  fingers_[id] = {*hit, angleAbout(layout_.wheel.centre, p), button};
}

void TouchControls::fingerMove(long long id, Vec2 p) {
  auto it = fingers_.find(id);
  if (it == fingers_.end() || it->second.control != Control::Wheel) return;
  const float a = angleAbout(layout_.wheel.centre, p);
  // From 170 to -170 degrees the raw difference is -340, which the correction below turns into 20
  // clockwise.
  float delta = a - it->second.lastAngle;
  // Across the ±180° seam the shorter way round is meant.
  if (delta > 180) delta -= 360;
  if (delta < -180) delta += 360;
  // Stored even at full lock, so turning back takes effect at once: from 135, 30 further and then
  // 10 back gives 125.
  it->second.lastAngle = a;
  wheelDegrees_ = std::clamp(wheelDegrees_ + delta, -kWheelLockDegrees, kWheelLockDegrees);
}

void TouchControls::fingerUp(long long id) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) return;
  const bool wheel = it->second.control == Control::Wheel;
  fingers_.erase(it);
  if (wheel) wheelDegrees_ = 0;  // springs back
}

bool TouchControls::held(Control c) const {
  return std::ranges::any_of(fingers_, [c](const auto& f) { return f.second.control == c; });
}

bool TouchControls::actionHeld(InputAction action) const {
  return std::ranges::any_of(fingers_, [&](const auto& f) {
    return f.second.control == Control::Button && layout_.buttons[f.second.button].action == action;
  });
}

float TouchControls::steer() const {
  if (steering_ == Steering::Wheel) return wheelDegrees_ / kWheelLockDegrees;
  // Both buttons held cancel out to 0.
  return (held(Control::Right) ? 1.0f : 0.0f) - (held(Control::Left) ? 1.0f : 0.0f);
}

}  // namespace nh
