#pragma once

#include <cstddef>
#include <vector>

namespace nh {

class Collider;
class Scene;
class SceneObject;

// The open trigger contacts (collider pairs between an enter and its exit) from which every
// physics step delivers stay events, and the physics world's overlaps after its last step, from
// which the next step tells what it gained and lost. Pairs are few, so plain lists in the order
// the contacts opened: stay events go out in that order.
class ContactTable {
 public:
  struct Contact {
    Collider* volume;
    Collider* other;
    bool operator==(const Contact&) const = default;
  };

  const std::vector<Contact>& open() const { return contacts_; }
  bool isOpen(const Contact& c) const;
  std::size_t size() const { return contacts_.size(); }
  // Opens the contact unless it is open already.
  void enter(const Contact& c);
  // Closes the contact; whether it was open.
  bool exit(const Contact& c);
  // Closes the contacts of `o` (it went inactive or away); active again inside a volume, it gets
  // a new enter.
  void dropObject(const SceneObject& o);
  // Forgets a collider that is going away, in the contacts and in the world's overlaps.
  void dropCollider(const Collider& c);
  // Forgets every pair with a side in an ending scene, in both lists.
  void dropScene(const Scene& scene);
  // Keeps the world's overlaps after a step; those after the step before.
  std::vector<Contact> replaceWorldOverlaps(std::vector<Contact> now);

 private:
  std::vector<Contact> contacts_;
  std::vector<Contact> worldOverlaps_;
};

}  // namespace nh
