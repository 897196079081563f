/*
 * Keeps two lists of collider pairs, the open contacts and the world's last overlaps, as raw
 * pointers it does not own, so pairs must be dropped before their colliders are freed.
 */
#include "platform/core/ContactTable.h"

#include <algorithm>
#include <utility>

#include "platform/components/Collider.h"
#include "platform/core/SceneObject.h"

namespace nh {

// Sides count: {a, b} being open does not make {b, a} open.
bool ContactTable::isOpen(const Contact& c) const {
  return std::find(contacts_.begin(), contacts_.end(), c) != contacts_.end();
}

void ContactTable::enter(const Contact& c) {
  if (!isOpen(c)) contacts_.push_back(c);
}

bool ContactTable::exit(const Contact& c) {
  return std::erase(contacts_, c) > 0;
}

void ContactTable::dropObject(const SceneObject& o) {
  // The world's overlaps keep the pair; when it later vanishes there, exit() returns false and the
  // engine sends no second exit.
  std::erase_if(contacts_, [&](const Contact& c) {
    return c.volume->object() == &o || c.other->object() == &o;
  });
}

void ContactTable::dropCollider(const Collider& col) {
  auto has = [&col](const Contact& k) { return k.volume == &col || k.other == &col; };
  std::erase_if(contacts_, has);
  std::erase_if(worldOverlaps_, has);
}

void ContactTable::dropScene(const Scene& scene) {
  // Follows each collider to its object, so both must still exist.
  auto inScene = [&scene](const Contact& c) {
    return c.volume->object()->scene() == &scene || c.other->object()->scene() == &scene;
  };
  std::erase_if(contacts_, inScene);
  std::erase_if(worldOverlaps_, inScene);
}

std::vector<ContactTable::Contact> ContactTable::replaceWorldOverlaps(std::vector<Contact> now) {
  // With {A, B} stored and {B, C} passed, returns {A, B}: the caller sees A lost and C gained.
  return std::exchange(worldOverlaps_, std::move(now));
}

}  // namespace nh
