/*
 * Keeps a scene's root objects and looks objects up by name or path. Adding a root stamps the
 * scene pointer on its whole subtree before the root joins the list and the engine is told that
 * the hierarchy changed. Lookups start at the roots and return borrowed pointers, or null when a
 * part has no match.
 */
#include "platform/core/Scene.h"

#include "platform/core/Engine.h"
#include "platform/core/Format.h"

namespace nh {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

SceneObject* Scene::createRoot(std::string name) {
  return addRoot(std::make_unique<SceneObject>(*engine_, std::move(name)));
}

SceneObject* Scene::addRoot(std::unique_ptr<SceneObject> root) {
  root->parent_ = nullptr;
  SceneObject* raw = root.get();
  // An explicit stack replaces recursion, so a deep subtree uses heap and not call stack.
  std::vector<SceneObject*> stack{raw};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->scene_ = this;
    for (const auto& c : o->children()) stack.push_back(c.get());
  }
  roots_.push_back(std::move(root));
  engine_->hierarchyChanged();
  return raw;
}

SceneObject* Scene::findRoot(std::string_view name) const {
  for (const auto& r : roots_) {
    if (r->name() == name) return r.get();
  }
  return nullptr;
}

SceneObject* Scene::find(std::string_view path) const {
  if (path.empty() || path.front() != '/') return nullptr;
  path.remove_prefix(1);
  SceneObject* current = nullptr;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) return nullptr;
    SceneObject* next = current ? current->findChild(part) : findRoot(part);
    // A name wins over a position: for "/A/3" a child named 3 is taken first, and child(3) only
    // when there is none. A root has no position form.
    if (!next && current) {
      if (auto index = parseInt(part); index && *index >= 0) {
        next = current->child(static_cast<std::size_t>(*index));
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return current;
}

std::size_t Scene::objectCount() const {
  std::size_t n = 0;
  forEachObject([&n](SceneObject&) { ++n; });
  return n;
}

}  // namespace nh
