#include "behaviours/ColorChange.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameTime.h"
#include "platform/components/SpriteRenderer.h"

namespace nh {

Color ColorChange::pulse(double seconds) {
  const float t = static_cast<float>(seconds);
  // A ping-pong over two seconds: p rises 0..1 in one second and falls back in the next.
  const float r = std::clamp(t - 2 * std::floor(t / 2), 0.0f, 2.0f);
  const float p = std::clamp(1 - std::fabs(r - 1), 0.0f, 1.0f);
  // Cyan (0, 1, 1) blended towards yellow (1, 235/255, 4/255).
  return Color{p, 1 - (20.0f / 255.0f) * p, 1 - (251.0f / 255.0f) * p, 1};
}

void ColorChange::frame() {
  for (const auto& child : object()->children()) {
    // A child without a sprite is a fault of the scene data.
    if (auto* sprite = child->get<SpriteRenderer>()) sprite->color = pulse(time().time);
  }
}

}  // namespace nh
