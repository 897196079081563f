#include "behaviours/LightsMover.h"

#include "platform/components/SpriteRenderer.h"

namespace nh {

namespace {
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr double kSwapSeconds = 0.5;  // seconds of game time between swaps

// Colours element i of a group; a missing light or sprite is a fault of the scene data.
void paint(const std::vector<SceneObject*>& group, std::size_t i, Color color) {
  if (i >= group.size() || !group[i]) return;
  if (auto* sprite = group[i]->get<SpriteRenderer>()) sprite->color = color;
}
}  // namespace

void LightsMover::start() {
  isOn = true;
  Go();
}

void LightsMover::Go() {
  const bool old = isOn;
  isOn = !isOn;
  for (std::size_t i = 0; i < first.size(); ++i) {
    paint(first, i, old ? kRed : kGreen);
    paint(second, i, old ? kGreen : kRed);
  }
  invoke("Go", kSwapSeconds);
}

}  // namespace nh
