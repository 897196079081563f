#pragma once

#include <string>
#include <string_view>

#include "app/ConsoleWords.h"
#include "platform/core/SceneObject.h"

namespace nh {

class Behaviour;
class Component;
class Engine;
class VehicleController;

// What a console REF names, looked up in the running game: `/Root/Child` (the active scene, then
// the surviving objects), `tag:TAG`, `Class` (the live behaviour of that class), `Class.field[i]`
// (the object a behaviour's field refers to), each followed by `/N` or `/Name` parts and at most
// one `#Kind`. Anything that names nothing fails with an error that says what is there instead,
// so a script's author sees the fix in the message.
class ConsoleRefs {
 public:
  explicit ConsoleRefs(Engine& engine) : engine_(engine) {}

  // An object and, when the REF named one (`#Kind`, or a behaviour class), one of its
  // components.
  struct Ref {
    SceneObject* object = nullptr;
    Component* component = nullptr;
    bool kindNamed = false;  // the component was asked for with #Kind
  };
  // How a REF that names nothing is taken.
  enum class Lookup {
    Required,      // an error
    MayBeMissing,  // an empty Ref (for `get exists`)
    TagVolume,     // `tag:TAG` with no active carrier makes the console's volume for that tag
  };
  // The component kinds a #Kind may name, for error messages.
  static constexpr std::string_view kKinds =
      "Camera, AudioListener, AudioSource, Animator, CutscenePlayer, WaypointFollower, Collider, "
      "MeshRenderer, SpriteRenderer, Rigidbody, Joint, Text, Button or a behaviour class name";

  Ref resolve(std::string_view text, Lookup lookup);
  // The REF that is the last word of a line of exactly the words of `usage` ("get tag REF").
  Ref single(const ConsoleWords& w, std::string_view usage);
  // `Class` or `REF#Class`: the component that `call` and `get field` work on.
  Component& target(std::string_view text);
  // A component of type T: the one the REF named, else the object's first.
  template <class T>
  T& as(const Ref& ref, std::string_view kind) const;
  // The object at an absolute path in the active scene, else among the survivors; null when
  // none is there or it has been destroyed.
  SceneObject* findObject(std::string_view path) const;
  // The controller of the selected truck.
  VehicleController& selectedController();
  // Child names in order, separated by spaces; a name with a space is quoted, as a REF part is.
  static std::string childNames(const SceneObject& o);

 private:
  Ref resolveClass(std::string_view text, bool required);
  Behaviour* findBehaviour(std::string_view className, bool required);
  // For a path that names nothing: the nearest existing ancestor and its children, or the roots.
  std::string nearestHint(std::string_view path) const;
  SceneObject* findTagged(std::string_view tag) const;
  SceneObject* tagVolume(std::string_view tag);
  Component* componentOf(const SceneObject& object, std::string_view kind) const;

  Engine& engine_;
};

template <class T>
T& ConsoleRefs::as(const Ref& ref, std::string_view kind) const {
  using console::fail;
  using console::str;
  if (ref.component) {
    if (auto* t = dynamic_cast<T*>(ref.component)) return *t;
    if (ref.kindNamed) {
      fail(ref.object->path() + "#" + ref.component->className() + " is not a " + str(kind));
    }
  }
  if (auto* t = ref.object->get<T>()) return *t;
  fail(ref.object->path() + " carries no " + str(kind));
}

}  // namespace nh
