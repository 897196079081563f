#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"

namespace nh {

class Behaviour;

// A loaded scene: its root objects in scene order. Built (from a file or by code) while not
// running; Engine::runScene makes it the active scene and runs its wake and start steps.
class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool running() const { return running_; }
  Engine& engine() const { return *engine_; }

  SceneObject* createRoot(std::string name);
  SceneObject* addRoot(std::unique_ptr<SceneObject> root);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const {
    ++walks_;
    return roots_;
  }
  SceneObject* findRoot(std::string_view name) const;
  // "/Root/Child/3/Name": names, or child positions where a part is a number with no such name.
  SceneObject* find(std::string_view path) const;

  // Every object in scene order (depth first, parents before children).
  template <class F>
  void forEachObject(F&& f) const {
    ++walks_;
    for (const auto& r : roots_) visit(*r, f);
  }
  // How many times the tree was walked from its roots (forEachObject, roots()): a frame of a
  // running game should add none, since systems read the engine's hook-kept lists instead.
  std::uint64_t walks() const { return walks_; }
  std::size_t objectCount() const;
  // `root` and everything under it, in the same order.
  template <class F>
  static void forEachIn(SceneObject& root, F&& f) {
    visit(root, f);
  }

 private:
  friend class Engine;
  friend class SceneObject;
  template <class F>
  static void visit(SceneObject& o, F& f) {
    f(o);
    for (const auto& c : o.children()) visit(*c, f);
  }

  Engine* engine_;
  std::string name_;
  int buildIndex_;
  bool running_ = false;
  mutable std::uint64_t walks_ = 0;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  // Destroyed objects are kept until the scene ends, so a stale reference in a field of another
  // behaviour of the scene reads a dead object instead of freed memory.
  std::vector<std::unique_ptr<SceneObject>> graveyard_;
};

}  // namespace nh
