/*
 * Turns finger touches at screen pixels into steering, pedal and handbrake state. A press is
 * tested once against the current layout and its finger id is stored with the control it struck;
 * later moves matter only for the wheel, while pedals and buttons are read by searching the held
 * fingers. The wheel's turn is accumulated separately, so whatever removes the wheel's finger must
 * also zero the turn.
 */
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
  const float k = height_ / 1080.0f;  // reference pixels to screen pixels
  // y counts up from the bottom edge: on a screen 1080 pixels high the left button, at y 80 and
  // 200 high, spans screen y 800 to 1000.
  auto fromBottomLeft = [&](float x, float y, float w, float h) {
    return Rect{{x * k, height_ - (y + h) * k}, {(x + w) * k, height_ - y * k}};
  };
  auto fromBottomRight = [&](float x, float y, float w, float h) {
    return Rect{{width_ - (x + w) * k, height_ - (y + h) * k}, {width_ - x * k, height_ - y * k}};
  };
  layout_.wheel = {{300 * k, height_ - 300 * k}, 220 * k};
  layout_.left = fromBottomLeft(60, 80, 200, 200);
  layout_.right = fromBottomLeft(300, 80, 200, 200);
  layout_.throttle = fromBottomRight(60, 80, 170, 300);
  layout_.brake = fromBottomRight(270, 80, 200, 200);
  layout_.handbrake = fromBottomRight(270, 320, 200, 120);
}

void TouchControls::fingerDown(long long id, Vec2 p) {
  shown_ = true;
  // An id pressed again without a lift is released first, which also recentres the wheel if it
  // held that.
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
  if (!hit) return;  // not on a driving control: the UI's, or nothing
  if (*hit == Control::Wheel && held(Control::Wheel)) return;  // one hand on the wheel
  fingers_[id] = {*hit, angleAbout(layout_.wheel.centre, p)};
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

float TouchControls::steer() const {
  if (steering_ == Steering::Wheel) return wheelDegrees_ / kWheelLockDegrees;
  // Both buttons held cancel out to 0.
  return (held(Control::Right) ? 1.0f : 0.0f) - (held(Control::Left) ? 1.0f : 0.0f);
}

}  // namespace nh
