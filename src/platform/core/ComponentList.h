#pragma once

#include <cstdint>
#include <vector>

namespace nh {

class Component;
class Engine;

// The components of one type that the engine keeps from its lifecycle hooks, so that a system
// reading them every frame walks no scene tree. Either the active ones (enabled, on an object
// active in the hierarchy) or the live ones (joined a running scene and not yet destroyed,
// whatever their state). Made by `Engine::active<T>()` and `Engine::live<T>()`.
class ComponentList {
 public:
  enum class Membership { Active, Live };
  using Accepts = bool (*)(const Component&);

  ComponentList(Engine& engine, Accepts accepts, Membership membership);
  ComponentList(const ComponentList&) = delete;
  ComponentList& operator=(const ComponentList&) = delete;

  bool accepts(const Component& c) const { return accepts_(c); }
  Accepts filter() const { return accepts_; }
  Membership membership() const { return membership_; }

  // The members in scene order (see Engine::sceneOrder; components of one object in their
  // order). Sorted again only when a member came or went or the tree changed since the last call.
  const std::vector<Component*>& inSceneOrder();
  std::size_t size() const { return items_.size(); }

  // The engine's hooks.
  void join(Component& c);
  void leave(Component& c);

 private:
  Engine* engine_;
  Accepts accepts_;
  Membership membership_;
  std::vector<Component*> items_;
  bool sorted_ = true;
  std::uint64_t sortedAt_ = 0;  // the engine's hierarchy version when last sorted
};

// A typed view of a ComponentList's members in scene order.
template <class T>
class ComponentsOf {
 public:
  using Base = std::vector<Component*>::const_iterator;
  class iterator {
   public:
    explicit iterator(Base it) : it_(it) {}
    T* operator*() const { return static_cast<T*>(*it_); }
    iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const iterator& o) const { return it_ == o.it_; }

   private:
    Base it_;
  };

  explicit ComponentsOf(const std::vector<Component*>& items) : items_(&items) {}
  iterator begin() const { return iterator(items_->begin()); }
  iterator end() const { return iterator(items_->end()); }
  std::size_t size() const { return items_->size(); }
  bool empty() const { return items_->empty(); }
  T* operator[](std::size_t i) const { return static_cast<T*>((*items_)[i]); }

 private:
  const std::vector<Component*>* items_;
};

}  // namespace nh
