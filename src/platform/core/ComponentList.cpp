/*
 * Keeps raw pointers to the components that join and leave, and sorts them into scene order only
 * when someone reads them. Joining marks the order stale; leaving keeps it, since a removal does
 * not disturb the rest.
 */
#include "platform/core/ComponentList.h"

#include <algorithm>
#include <utility>

#include "platform/core/Engine.h"

namespace nh {

ComponentList::ComponentList(Engine& engine, Accepts accepts, Membership membership)
    : engine_(&engine), accepts_(accepts), membership_(membership) {}

void ComponentList::join(Component& c) {
  items_.push_back(&c);
  sorted_ = false;
}

void ComponentList::leave(Component& c) {
  // Members leave in no useful order; the lists hold tens of components, not thousands.
  auto it = std::find(items_.begin(), items_.end(), &c);
  if (it != items_.end()) items_.erase(it);
}

const std::vector<Component*>& ComponentList::inSceneOrder() {
  if (sorted_ && sortedAt_ == engine_->hierarchyVersion()) return items_;
  // Object order 3 and component index 2 give the key 3 * 1024 + 2 = 3074. Indexes from 1023 up
  // share one key, and the stable sort keeps their current order.
  std::vector<std::pair<std::uint64_t, Component*>> keyed;
  keyed.reserve(items_.size());
  for (Component* c : items_) {
    // A member must still have its object here.
    const SceneObject& o = *c->object();
    const auto& parts = o.components();
    const auto at =
        std::find_if(parts.begin(), parts.end(), [c](const auto& p) { return p.get() == c; });
    // Object order first, then the component's place on its object.
    keyed.emplace_back(
        engine_->sceneOrder(o) * 1024 +
            static_cast<std::uint64_t>(std::min<std::ptrdiff_t>(at - parts.begin(), 1023)),
        c);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) items_[i] = keyed[i].second;
  sorted_ = true;
  sortedAt_ = engine_->hierarchyVersion();
  return items_;
}

}  // namespace nh
