#include "platform/ui/UiScreen.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/components/Button.h"
#include "platform/core/Engine.h"
#include "platform/ui/CutsceneView.h"
#include "platform/ui/PortraitLayout.h"

namespace nh {

UiScreen::UiScreen(Engine& engine, int width, int height)
    : width_(width > 0 ? width : 1),
      height_(height > 0 ? height : 1),
      upright_(upright(width_, height_)),
      scale_(scaleFor(width_, height_)) {
  const UiRect window{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  // The engine's hook-kept list of enabled layouts on active objects is in scene order, so each
  // element comes after the laid-out ancestor it is placed in; no walk of the tree.
  std::unordered_map<const SceneObject*, int> placed;
  // While a cutscene shows, the driving HUD goes with its subtree.
  cutscene_ = !engine.active<CutsceneView>().empty();
  std::unordered_set<const SceneObject*> hudLeft;
  for (const RectLayout* layout : engine.active<RectLayout>()) {
    SceneObject& object = *layout->object();
    if (placed.contains(&object)) continue;  // one element an object: its first layout
    // The nearest laid-out ancestor; an object queued for destruction hides its subtree.
    int parent = -1;
    bool gone = object.destroyed();
    for (const SceneObject* up = object.parent(); up && !gone; up = up->parent()) {
      if (up->destroyed() || hudLeft.contains(up)) {
        gone = true;
      } else if (auto it = placed.find(up); parent < 0 && it != placed.end()) {
        parent = it->second;
      }
    }
    if (!gone && cutscene_ && layout->hud) {
      hudLeft.insert(&object);
      gone = true;
    }
    if (gone) continue;
    place(object, *layout, parent < 0 ? window : elements_[static_cast<std::size_t>(parent)].rect,
          parent);
    placed.emplace(&object, static_cast<int>(elements_.size()) - 1);
  }
  raiseModalPanels();
  int top = -1;
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    if (elements_[i].layout->modal) top = static_cast<int>(i);
  }
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    elements_[i].live = static_cast<int>(i) >= top;
  }
  if (top < 0) return;
  // Beneath the top panel, whatever lies where it lies is not drawn at all: no button half out
  // beside it, nothing through it. What holds the panel (its ancestors, a screen's background)
  // is drawn around it.
  const UiRect& panel = elements_[static_cast<std::size_t>(top)].rect;
  for (int i = 0; i < top; ++i) {
    UiElement& e = elements_[static_cast<std::size_t>(i)];
    if (isAncestor(i, top) || !e.rect.overlaps(panel) || panel.within(e.rect)) continue;
    e.hidden = true;
  }
}

float UiScreen::scaleFor(int width, int height) {
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  if (!upright(width, height)) return h / kReferenceHeight;
  return std::min(w / PortraitLayout::kReferenceWidth, h / PortraitLayout::kReferenceHeight);
}

void UiScreen::raiseModalPanels() {
  // Each modal panel, with everything inside it, goes above every element outside all modal
  // panels, whatever the scene's order of siblings: a panel that shows is on top of what it
  // covers. Modal panels keep their scene order among themselves.
  const std::size_t n = elements_.size();
  std::vector<bool> inModal(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    const int p = elements_[i].parent;
    inModal[i] = elements_[i].layout->modal || (p >= 0 && inModal[static_cast<std::size_t>(p)]);
  }
  if (std::ranges::none_of(inModal, [](bool b) { return b; })) return;
  std::vector<std::size_t> order;
  order.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!inModal[i]) order.push_back(i);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (inModal[i]) order.push_back(i);
  }
  std::vector<int> moved(n);
  for (std::size_t k = 0; k < n; ++k) moved[order[k]] = static_cast<int>(k);
  std::vector<UiElement> sorted;
  sorted.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    UiElement e = elements_[order[k]];
    if (e.parent >= 0) e.parent = moved[static_cast<std::size_t>(e.parent)];
    sorted.push_back(e);
  }
  elements_ = std::move(sorted);
}

void UiScreen::place(SceneObject& object, const RectLayout& layout, const UiRect& parentRect,
                     int parent) {
  UiAnchor anchor = layout.anchor;
  UiVec2 offset = layout.offset;
  UiSize size = layout.size;
  float fontPx = layout.fontSize.px;
  if (const auto* tall = upright_ ? object.get<PortraitLayout>() : nullptr;
      tall && tall->enabled()) {
    anchor = tall->anchor;
    offset = tall->offset;
    size = tall->size;
    fontPx = tall->fontPx(layout);
  }
  const float w = size.w > 0 ? size.w * scale_ : parentRect.w;
  const float h = size.h > 0 ? size.h * scale_ : parentRect.h;
  UiRect rect;
  rect.x = parentRect.x + anchor.x * (parentRect.w - w) + offset.x * scale_;
  rect.y = parentRect.y + anchor.y * (parentRect.h - h) + offset.y * scale_;
  rect.w = w;
  rect.h = h;
  elements_.push_back({&object, &layout, rect, fontPx, parent, false});
}

const UiElement* UiScreen::find(const SceneObject* object) const {
  for (const auto& e : elements_) {
    if (e.object == object) return &e;
  }
  return nullptr;
}

bool UiScreen::isAncestor(int a, int b) const {
  for (int p = elements_[static_cast<std::size_t>(b)].parent; p >= 0;
       p = elements_[static_cast<std::size_t>(p)].parent) {
    if (p == a) return true;
  }
  return false;
}

Button* UiScreen::usableButton(const UiElement& e) {
  auto* b = e.object->get<Button>();
  return b && b->usable() ? b : nullptr;
}

const UiElement* UiScreen::buttonAt(float x, float y) const {
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    if (!it->live || !it->rect.contains(x, y)) continue;
    // Buttons and modal panels stop a press; labels, locks and plain panels let it through to
    // what is beneath (a locked level's button, which then refuses it).
    if (it->object->get<Button>() || it->layout->modal) return usableButton(*it) ? &*it : nullptr;
  }
  return nullptr;
}

std::vector<const UiElement*> UiScreen::selectable() const {
  std::vector<const UiElement*> out;
  for (const auto& e : elements_) {
    if (e.live && usableButton(e)) out.push_back(&e);
  }
  return out;
}

}  // namespace nh
