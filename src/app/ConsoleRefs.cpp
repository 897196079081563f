/*
 * Turns the text of a REF into a live object and, where one is named, a component of it. resolve
 * works from left to right: it cuts off `#Kind`, finds a starting object from a path, a tag or a
 * class, walks the child parts that remain, then looks up the kind on the object it ends at. The
 * class keeps no results between calls, so a REF is looked up afresh in the engine's current
 * state. The checks rely on fail not returning, since the lines after them use what was checked.
 */
#include "app/ConsoleRefs.h"

#include <algorithm>

#include "app/GameSetup.h"
#include "platform/components/Collider.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/kits/VehicleController.h"

namespace nh {

using console::arity;
using console::fail;
using console::fieldRef;
using console::isSpace;
using console::namesOf;
using console::quote;
using console::str;

std::string ConsoleRefs::childNames(const SceneObject& o) {
  std::string names;
  for (const auto& c : o.children()) {
    if (c->destroyed()) continue;
    const std::string& n = c->name();
    // A name with a tab is quoted too, since an unquoted tab would split the word when the name is
    // typed back.
    const bool spaced = n.find_first_of(" \t") != std::string::npos;
    names += (names.empty() ? "" : " ") + (spaced ? quote(n) : n);
  }
  return names.empty() ? "none" : names;
}

ConsoleRefs::Ref ConsoleRefs::single(const ConsoleWords& w, std::string_view usage) {
  // The count takes in the command words: `get tag REF` is 3 words, an action with a REF is 2.
  // Checking it first also makes the last index below valid.
  arity(w, usage.starts_with("get ") ? 3 : 2, usage);
  return resolve(w[w.size() - 1], Lookup::Required);
}

ConsoleRefs::Ref ConsoleRefs::resolve(std::string_view text, Lookup lookup) {
  // TagVolume counts as required, so it fails like Required wherever no volume can be made.
  const bool required = lookup != Lookup::MayBeMissing;
  const std::string whole(text);
  // For what the running game lacks just now. A malformed REF calls fail directly instead, so `get
  // exists` still reports a mistyped one.
  auto missing = [required](std::string message) -> Ref {
    if (required) fail(std::move(message));
    return {};
  };
  std::string_view kind;
  // The kind is everything after the first `#`, so `/A#B#C` gives `B#C` and `/A#B/C` gives `B/C`.
  // Both are refused, because the kind has to come last.
  if (auto hash = text.find('#'); hash != std::string_view::npos) {
    kind = text.substr(hash + 1);
    text = text.substr(0, hash);
    if (kind.empty() || kind.find_first_of("#/") != std::string_view::npos) {
      fail("a REF ends in at most one #Kind (" + str(kKinds) + "), not " + quote(whole));
    }
  }
  if (text.empty()) {
    fail("a REF is Class, Class.field, Class.field[i], /Root/Child or tag:TAG, not " +
         quote(whole));
  }
  Ref ref;
  std::string_view suffix;  // "/N" or "/Name" parts after a class or tag start
  if (text.front() == '/') {
    // The whole path goes to the lookup, so suffix stays empty and the child walk below is
    // skipped.
    ref.object = findObject(text);
    if (!ref.object) {
      if (!required) return {};
      fail("no object at " + str(text) + " in the active scene or among the surviving objects" +
           nearestHint(text));
    }
  } else if (text.starts_with("tag:")) {
    // In `tag:Finish/0` the slash is at 10, so 6 characters from 4 give `Finish` and the suffix is
    // `/0`. Without a slash, npos takes the rest of the text.
    const auto slash = text.find('/');
    const std::string_view tag =
        text.substr(4, slash == std::string_view::npos ? slash : slash - 4);
    if (slash != std::string_view::npos) suffix = text.substr(slash);
    if (tag.empty()) fail("tag: needs a tag, for example tag:Finish");
    ref.object = findTagged(tag);
    // With child parts after the tag no volume is made: a new one would have no children to walk
    // to.
    if (!ref.object && lookup == Lookup::TagVolume && suffix.empty()) ref.object = tagVolume(tag);
    if (!ref.object) {
      return missing(
          "no object of the active scene that is active in the hierarchy carries the "
          "tag " +
          quote(tag));
    }
  } else {
    const auto slash = text.find('/');
    ref = resolveClass(text.substr(0, slash), required);
    if (!ref.object) return {};
    if (slash != std::string_view::npos) suffix = text.substr(slash);
  }
  // suffix starts with a slash on each pass: `/2/Wheel` gives the part `2` and leaves `/Wheel`. A
  // trailing or doubled slash leaves an empty part, which is an error in every lookup mode.
  while (!suffix.empty()) {
    if (ref.object->destroyed()) return missing(ref.object->path() + " has been destroyed");
    suffix.remove_prefix(1);
    const auto slash = suffix.find('/');
    const std::string_view part = suffix.substr(0, slash);
    suffix = slash == std::string_view::npos ? std::string_view{} : suffix.substr(slash);
    if (part.empty()) fail("an empty child name in " + quote(whole) + "; write /N or /Name");
    SceneObject* child = ref.object->findChild(part);
    if (!child) {
      // The name is tried before the index, so a child named `2` wins over the child at index 2.
      if (auto i = parseInt(part); i && *i >= 0)
        child = ref.object->child(static_cast<std::size_t>(*i));
    }
    if (!child) {
      if (!required) return {};
      fail(ref.object->path() + " has no child " + quote(part) +
           "; its children: " + childNames(*ref.object));
    }
    ref.object = child;
    // The component belonged to the object just left; keeping it would let `as` answer with a
    // parent's component.
    ref.component = nullptr;
  }
  // Needed even without a walk, as a behaviour's field may still refer to a destroyed object.
  if (ref.object->destroyed()) return missing(ref.object->path() + " has been destroyed");
  if (!kind.empty()) {
    ref.component = componentOf(*ref.object, kind);
    ref.kindNamed = true;
    if (!ref.component) return missing(ref.object->path() + " carries no " + str(kind));
  }
  return ref;
}

// Handles `Class` and `Class.field[i]`. An unknown class or field, or a wrong use of `[i]`, fails
// even when required is false; an absent behaviour, an index past the end or a null reference then
// gives an empty Ref.
ConsoleRefs::Ref ConsoleRefs::resolveClass(std::string_view text, bool required) {
  const auto dot = text.find('.');
  const std::string_view className = text.substr(0, dot);
  const ClassInfo* info = engine_.registry().find(className);
  if (!info) {
    fail("unknown class " + quote(className) +
         "; a REF is Class, Class.field, Class.field[i], /Root/Child or tag:TAG");
  }
  if (!info->isBehaviour) {
    fail(str(className) + " is not a behaviour; name the object that carries it: /Path#" +
         str(className));
  }
  Behaviour* b = findBehaviour(className, required);
  if (!b) return {};
  // kindNamed stays false, so `as` may fall back to another component of the same object: `Player`
  // can stand for the truck's Rigidbody.
  Ref ref{b->object(), b, false};
  if (dot == std::string_view::npos) return ref;

  const auto [name, index] = fieldRef(text.substr(dot + 1));
  const std::string full = info->name + "." + str(name);
  const FieldInfo* f = info->field(name);
  if (!f)
    fail(info->name + " has no field " + quote(name) + "; its fields: " + namesOf(info->fields));
  if (!f->target)
    fail(full + " holds a " + f->type + ", not a reference to an object or component");
  if (f->isArray && index < 0) {
    fail(full + " is an array of " + std::to_string(f->size(*b)) + "; give an element: " + full +
         "[i]");
  }
  if (!f->isArray && index >= 0) fail(full + " is not an array; write it without [i]");
  // fieldRef gives -1 when there are no brackets; a plain field is then read as element 0. The
  // bounds are checked before target is called.
  const int at = index < 0 ? 0 : index;
  if (static_cast<std::size_t>(at) >= f->size(*b)) {
    if (required) {
      fail(full + "[" + std::to_string(at) + "] is out of range: it has " +
           std::to_string(f->size(*b)) + " elements");
    }
    return {};
  }
  SceneObject* o = f->target(*b, at);
  if (!o) {
    if (required)
      fail(full + (index < 0 ? "" : "[" + std::to_string(at) + "]") + " refers to nothing");
    return {};
  }
  // Just the object comes back, without a component, whatever the field's type; `#Kind` picks one.
  return Ref{o, nullptr, false};
}

Behaviour* ConsoleRefs::findBehaviour(std::string_view className, bool required) {
  // These two come from the selected truck, not from whichever instance the engine lists first.
  if (className == "Player" || className == "Player_Park") {
    SceneObject* truck = selectedTruck(engine_);
    if (!truck) {
      if (required) fail(str(className) + " is the one on the selected truck, and there is none");
      return nullptr;
    }
    auto* b = dynamic_cast<Behaviour*>(truck->getByClass(className));
    if (!b && required)
      fail("the selected truck " + truck->path() + " carries no " + str(className));
    return b;
  }
  for (Behaviour* b : engine_.behaviours()) {
    if (b->className() == className && b->object() && !b->object()->destroyed()) return b;
  }
  if (required) {
    fail("no " + str(className) +
         " behaviour is alive in the active scene or among the surviving objects");
  }
  return nullptr;
}

SceneObject* ConsoleRefs::findObject(std::string_view path) const {
  SceneObject* o = engine_.activeScene() ? engine_.activeScene()->find(path) : nullptr;
  // A destroyed object in the active scene does not hide a survivor at the same path.
  if (!o || o->destroyed()) o = engine_.survivors().find(path);
  return o && !o->destroyed() ? o : nullptr;
}

std::string ConsoleRefs::nearestHint(std::string_view path) const {
  // For `/Truck/Axle/Bolt` this tries `/Truck/Axle`, then `/Truck`. It stops at the leading slash,
  // which also keeps cut - 1 from wrapping.
  for (auto cut = path.rfind('/'); cut != std::string_view::npos && cut > 0;
       cut = path.rfind('/', cut - 1)) {
    if (const SceneObject* o = findObject(path.substr(0, cut))) {
      return "; the nearest is " + o->path() + ", whose children are: " + childNames(*o);
    }
  }
  std::string roots;
  auto add = [&roots](const Scene& scene) {
    for (const auto& r : scene.roots()) {
      if (!r->destroyed()) roots += (roots.empty() ? "" : " ") + r->name();
    }
  };
  if (engine_.activeScene()) add(*engine_.activeScene());
  add(engine_.survivors());
  return roots.empty() ? "; no scene is running" : "; the root objects are: " + roots;
}

SceneObject* ConsoleRefs::findTagged(std::string_view tag) const {
  SceneObject* found = nullptr;
  if (Scene* scene = engine_.activeScene()) {
    scene->forEachObject([&](SceneObject& o) {
      // The visit runs on after a match, so the test of found keeps the first carrier.
      if (!found && o.activeInHierarchy() && !o.destroyed() && o.compareTag(tag)) found = &o;
    });
  }
  return found;
}

// The bare trigger volume the console makes for a tag that no active object carries: a root of the
// active scene named "ConsoleVolume-TAG", found again by name and tag (so a volume the scene has
// destroyed, or that ended with its scene, is simply made anew).
SceneObject* ConsoleRefs::tagVolume(std::string_view tag) {
  Scene* scene = engine_.activeScene();
  if (!scene) fail("no scene is running; boot or load one before delivering trigger events");
  std::string name = "ConsoleVolume-" + str(tag);
  for (char& ch : name) {
    // These characters would split or end a REF that names the volume. `A B` and `A_B` both become
    // `ConsoleVolume-A_B`, so the search below compares the tag as well.
    if (ch == '/' || ch == '#' || isSpace(ch) || ch == '"') ch = '_';
  }
  // findTagged has already passed over active carriers, so a match here is a volume that was
  // switched off; it is reused as it is.
  for (const auto& root : scene->roots()) {
    if (root->name() == name && root->compareTag(tag) && !root->destroyed()) return root.get();
  }
  SceneObject* volume = engine_.createObject(name);
  volume->setTag(str(tag));
  auto collider = engine_.registry().create("BoxCollider");
  // Set before the collider is attached, so the object does not carry a solid box even briefly.
  static_cast<BoxCollider&>(*collider).isTrigger = true;
  volume->addComponent(std::move(collider));
  return volume;
}

Component* ConsoleRefs::componentOf(const SceneObject& object, std::string_view kind) const {
  // Looked up by C++ type, so a BoxCollider answers to `Collider`. Other kinds go by class name;
  // an unknown name fails, while a known kind the object lacks gives null.
  if (kind == "Collider") return object.get<Collider>();
  if (kind == "Joint") return object.get<ConfigurableJoint>();
  if (!engine_.registry().find(kind)) {
    fail("unknown component kind " + quote(kind) + "; use " + str(kKinds));
  }
  return object.getByClass(kind);
}

// The component cannot be null in either form: a required `#Kind` fails when absent, and a bare
// class yields its behaviour. Paths, tags and fields are turned away because without `#` they may
// give an object alone.
Component& ConsoleRefs::target(std::string_view text) {
  if (text.find('#') != std::string_view::npos) return *resolve(text, Lookup::Required).component;
  if (text.find_first_of("/.:") != std::string_view::npos) {
    fail("name the class of the target: " + str(text) + "#Class");
  }
  return *resolveClass(text, true).component;
}

VehicleController& ConsoleRefs::selectedController() {
  SceneObject* truck = selectedTruck(engine_);
  if (!truck) fail("there is no selected truck (no driving scene with an active truck is running)");
  auto* vc = truck->get<VehicleController>();
  if (!vc) fail("the selected truck " + truck->path() + " has no VehicleController");
  return *vc;
}

}  // namespace nh
