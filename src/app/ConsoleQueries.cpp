/*
 * Answers the console's `get` words by reading the running engine and formatting what it finds as
 * text. registerInto hands the console one small handler per word, and a later `get WORD ...`
 * calls back into the matching getter with the split command line, where w[0] is `get`, w[1] the
 * word and w[2] the first argument. A getter checks its arguments, finds its target through the
 * engine or the shared refs_ lookup, and returns the text for the console to print. Bad arguments
 * or missing targets leave through fail, which throws, so the code after such a check relies on it
 * having passed. Several getters answer "none" where having nothing to report is a normal state
 * rather than an error.
 */
#include "app/ConsoleQueries.h"

#include <algorithm>
#include <vector>

#include "app/Console.h"
#include "app/ConsoleRefs.h"
#include "backends/bullet/BulletPhysics.h"
#include "platform/backend/PhysicsWorld.h"
#include "platform/components/Animator.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Button.h"
#include "platform/components/Camera.h"
#include "platform/components/Collider.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/CutscenePlayer.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/Route.h"
#include "platform/components/SpriteRenderer.h"
#include "platform/components/Text.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/kits/ChaseCamera.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/VehicleKit.h"
#include "platform/services/Device.h"

namespace nh {

using console::arity;
using console::fail;
using console::fieldRef;
using console::namesOf;
using console::quote;
using console::str;

namespace {
// Three numbers in x, y, z order with single spaces between them and no brackets, so a script can
// split the line on spaces.
std::string vec3Text(Vec3 v) {
  return formatFloat(v.x) + " " + formatFloat(v.y) + " " + formatFloat(v.z);
}
}  // namespace

// The order of these calls is the order in which `get` lists its words. The handlers capture
// `this`, so this object has to live as long as the console can still run them. The console keeps
// each word as a string_view, which is why the words are string literals: a temporary string would
// leave the view dangling.
void ConsoleQueries::registerInto(Console& console) {
  console.addQuery("pref", [this](const ConsoleWords& w) { return getPref(w); });
  console.addQuery("pref-string", [this](const ConsoleWords& w) { return getPrefString(w); });
  console.addQuery("has-pref", [this](const ConsoleWords& w) { return getHasPref(w); });
  console.addQuery("static", [this](const ConsoleWords& w) { return getStatic(w); });
  console.addQuery("field", [this](const ConsoleWords& w) { return getField(w); });
  console.addQuery("scene", [this](const ConsoleWords& w) { return getScene(w); });
  console.addQuery("scene-index", [this](const ConsoleWords& w) { return getSceneIndex(w); });
  console.addQuery("timescale", [this](const ConsoleWords& w) { return getTimescale(w); });
  console.addQuery("time", [this](const ConsoleWords& w) { return getTime(w); });
  console.addQuery("listener-volume",
                   [this](const ConsoleWords& w) { return getListenerVolume(w); });
  console.addQuery("quality", [this](const ConsoleWords& w) { return getQuality(w); });
  console.addQuery("memory-mb", [this](const ConsoleWords& w) { return getMemory(w); });
  console.addQuery("target-frame-rate",
                   [this](const ConsoleWords& w) { return getTargetFrameRate(w); });
  console.addQuery("sleep-timeout", [this](const ConsoleWords& w) { return getSleepTimeout(w); });
  console.addQuery("control", [this](const ConsoleWords& w) { return getControl(w); });
  console.addQuery("indicator", [this](const ConsoleWords& w) { return getIndicator(w); });
  console.addQuery("chase-camera", [this](const ConsoleWords& w) { return getChaseCamera(w); });
  console.addQuery("route", [this](const ConsoleWords& w) { return getRoute(w); });
  console.addQuery("active", [this](const ConsoleWords& w) { return getActive(w); });
  console.addQuery("active-in-hierarchy",
                   [this](const ConsoleWords& w) { return getActiveInHierarchy(w); });
  console.addQuery("exists", [this](const ConsoleWords& w) { return getExists(w); });
  console.addQuery("tag", [this](const ConsoleWords& w) { return getTag(w); });
  console.addQuery("position", [this](const ConsoleWords& w) { return getPosition(w); });
  console.addQuery("rotation", [this](const ConsoleWords& w) { return getRotation(w); });
  console.addQuery("drag", [this](const ConsoleWords& w) { return getDrag(w); });
  console.addQuery("kinematic", [this](const ConsoleWords& w) { return getKinematic(w); });
  console.addQuery("connected-body", [this](const ConsoleWords& w) { return getConnectedBody(w); });
  console.addQuery("speed", [this](const ConsoleWords& w) { return getSpeed(w); });
  console.addQuery("velocity", [this](const ConsoleWords& w) { return getVelocity(w); });
  console.addQuery("hitch-gap", [this](const ConsoleWords& w) { return getHitchGap(w); });
  console.addQuery("contacts", [this](const ConsoleWords& w) { return getContacts(w); });
  console.addQuery("grounded", [this](const ConsoleWords& w) { return getGrounded(w); });
  console.addQuery("text", [this](const ConsoleWords& w) { return getText(w); });
  console.addQuery("selectable", [this](const ConsoleWords& w) { return getSelectable(w); });
  console.addQuery("color", [this](const ConsoleWords& w) { return getColor(w); });
  console.addQuery("enabled", [this](const ConsoleWords& w) { return getEnabled(w); });
  console.addQuery("playing", [this](const ConsoleWords& w) { return getPlaying(w); });
  console.addQuery("clip", [this](const ConsoleWords& w) { return getClip(w); });
  console.addQuery("far-clip", [this](const ConsoleWords& w) { return getFarClip(w); });
  console.addQuery("anim-bool", [this](const ConsoleWords& w) { return getAnimBool(w); });
  console.addQuery("anim-state", [this](const ConsoleWords& w) { return getAnimState(w); });
  console.addQuery("children", [this](const ConsoleWords& w) { return getChildren(w); });
  console.addQuery("path", [this](const ConsoleWords& w) { return getPath(w); });
}

std::string ConsoleQueries::getPref(const ConsoleWords& w) {
  // The count includes `get` and the word itself, so 3 means exactly one argument.
  arity(w, 3, "get pref KEY");
  return std::to_string(engine_.prefs().getInt(w[2]));
}

// The stored text comes back unchanged, so an empty string prints as an empty line and not as
// "none".
std::string ConsoleQueries::getPrefString(const ConsoleWords& w) {
  arity(w, 3, "get pref-string KEY");
  return engine_.prefs().getString(w[2]);
}

std::string ConsoleQueries::getHasPref(const ConsoleWords& w) {
  arity(w, 3, "get has-pref KEY");
  return formatBool(engine_.prefs().hasKey(w[2]));
}

// The name is looked up whole, as one `Class.NAME` word; an unknown one throws an error that lists
// the registered statics.
std::string ConsoleQueries::getStatic(const ConsoleWords& w) {
  arity(w, 3, "get static Class.NAME");
  const StaticInfo* s = engine_.registry().findStatic(w[2]);
  if (!s)
    fail("no static " + quote(w[2]) + "; the statics: " + namesOf(engine_.registry().statics()));
  return s->get();
}

// Works in three steps: split the word into target and field, find the live component, then look
// the field up in the registry under the component's own class name. The array checks come before
// the formatting so that each mistake gets its own message.
std::string ConsoleQueries::getField(const ConsoleWords& w) {
  arity(w, 3, "get field TARGET.FIELD or TARGET.FIELD[i] (TARGET is Class or REF#Class)");
  const std::string_view ref = w[2];
  // The last dot separates the field, so dots earlier in the target stay part of it:
  // `a.b#Car.speed` splits into `a.b#Car` and `speed`.
  const auto dot = ref.rfind('.');
  // A dot at position 0 would leave an empty target, so it gets the same usage error as having no
  // dot.
  if (dot == std::string_view::npos || dot == 0) {
    fail("usage: get field TARGET.FIELD or TARGET.FIELD[i] (TARGET is Class or REF#Class)");
  }
  Component& c = refs_.target(ref.substr(0, dot));
  // The index is negative when the word had no [i]; the two array checks below depend on that.
  const auto [name, index] = fieldRef(ref.substr(dot + 1));
  const ClassInfo* info = engine_.registry().find(c.className());
  // An unregistered class has no ClassInfo, which is treated as having no fields; the error below
  // then says "none". Once f is known to be set, info is set too, so the later use of info->name
  // is sound.
  const FieldInfo* f = info ? info->field(name) : nullptr;
  if (!f) {
    fail(c.className() + " has no field " + quote(name) +
         "; its fields: " + (info ? namesOf(info->fields) : "none"));
  }
  const std::string full = info->name + "." + str(name);
  const std::size_t size = f->size(c);
  if (f->isArray && index < 0) {
    fail(full + " is an array of " + std::to_string(size) + "; give an element: " + full + "[i]");
  }
  if (!f->isArray && index >= 0) fail(full + " is not an array; write it without [i]");
  // Gives an empty result when the index is outside the array. With 4 elements, [3] is the last
  // one and [4] ends in the range error below.
  auto value = f->format(c, index);
  if (!value) {
    fail(full + "[" + std::to_string(index) + "] is out of range: it has " + std::to_string(size) +
         " elements");
  }
  return *value;
}

std::string ConsoleQueries::getScene(const ConsoleWords& w) {
  arity(w, 2, "get scene");
  const std::string name = engine_.scenes().activeName();
  return name.empty() ? "none" : name;
}

std::string ConsoleQueries::getSceneIndex(const ConsoleWords& w) {
  arity(w, 2, "get scene-index");
  return std::to_string(engine_.scenes().activeBuildIndex());
}

std::string ConsoleQueries::getTimescale(const ConsoleWords& w) {
  arity(w, 2, "get timescale");
  return formatFloat(static_cast<float>(engine_.time().timeScale));
}

std::string ConsoleQueries::getTime(const ConsoleWords& w) {
  arity(w, 2, "get time");
  // Narrowed to float for formatting, which limits the precision late in a long run: from 16384
  // seconds on, neighbouring float values are about 0.002 apart.
  return formatFloat(static_cast<float>(engine_.time().time));
}

std::string ConsoleQueries::getListenerVolume(const ConsoleWords& w) {
  arity(w, 2, "get listener-volume");
  return formatFloat(engine_.listenerVolume());
}

std::string ConsoleQueries::getQuality(const ConsoleWords& w) {
  arity(w, 2, "get quality");
  return std::to_string(engine_.device().qualityLevel());
}

std::string ConsoleQueries::getMemory(const ConsoleWords& w) {
  arity(w, 2, "get memory-mb");
  return std::to_string(engine_.device().memoryMB());
}

std::string ConsoleQueries::getTargetFrameRate(const ConsoleWords& w) {
  arity(w, 2, "get target-frame-rate");
  return std::to_string(engine_.device().targetFrameRate());
}

std::string ConsoleQueries::getSleepTimeout(const ConsoleWords& w) {
  arity(w, 2, "get sleep-timeout");
  const int t = engine_.device().sleepTimeout();
  // Two special values print as words; other values print as the plain number.
  if (t == Device::kSleepNever) return "never";
  if (t == Device::kSleepSystemSetting) return "system";
  return std::to_string(t);
}

std::string ConsoleQueries::getControl(const ConsoleWords& w) {
  arity(w, 2, "get control");
  // Two answers only: whatever is not Wheel is reported as "buttons".
  return engine_.vehicles().mobileControl() == VehicleKit::Control::Wheel ? "wheel" : "buttons";
}

std::string ConsoleQueries::getIndicator(const ConsoleWords& w) {
  arity(w, 2, "get indicator");
  return indicatorName(refs_.selectedController().indicator());
}

std::string ConsoleQueries::getChaseCamera(const ConsoleWords& w) {
  arity(w, 2, "get chase-camera");
  ChaseCamera* rig = nullptr;
  // Without an active scene rig stays null, and the error below covers that case as well.
  if (Scene* scene = engine_.activeScene()) {
    scene->forEachObject([&rig](SceneObject& o) {
      // The walk goes on after a match, so the `!rig` test is what keeps the first ChaseCamera
      // found. Objects already marked destroyed are passed over.
      if (!rig && !o.destroyed()) rig = o.get<ChaseCamera>();
    });
  }
  if (!rig) fail("the active scene has no ChaseCamera");
  return formatFloat(rig->distance) + " " + formatFloat(rig->height);
}

// Prints the points as one flat list of x z pairs, leaving out the height: points (1, 5, 2) and
// (3, 5, 4) give the four numbers 1, 2, 3, 4. No scene and no active route both give "none", while
// a route without points gives an empty line.
std::string ConsoleQueries::getRoute(const ConsoleWords& w) {
  arity(w, 2, "get route");
  Scene* scene = engine_.activeScene();
  const Route* route = scene ? Route::firstActive(*scene, engine_.prefs()) : nullptr;
  if (!route) return "none";
  std::string out;
  for (const Vec3& p : route->points) {
    if (!out.empty()) out += ' ';
    out += formatFloat(p.x) + " " + formatFloat(p.z);  // metres on the ground
  }
  return out;
}

std::string ConsoleQueries::getActive(const ConsoleWords& w) {
  return formatBool(refs_.single(w, "get active REF").object->activeSelf());
}

std::string ConsoleQueries::getActiveInHierarchy(const ConsoleWords& w) {
  return formatBool(refs_.single(w, "get active-in-hierarchy REF").object->activeInHierarchy());
}

std::string ConsoleQueries::getExists(const ConsoleWords& w) {
  arity(w, 3, "get exists REF");
  // MayBeMissing makes an absent object an answer, "false", where the other getters treat it as an
  // error.
  return formatBool(refs_.resolve(w[2], ConsoleRefs::Lookup::MayBeMissing).object != nullptr);
}

std::string ConsoleQueries::getTag(const ConsoleWords& w) {
  return refs_.single(w, "get tag REF").object->tag();
}

std::string ConsoleQueries::getPosition(const ConsoleWords& w) {
  return vec3Text(refs_.single(w, "get position REF").object->position());
}

std::string ConsoleQueries::getRotation(const ConsoleWords& w) {
  const Quat q = refs_.single(w, "get rotation REF").object->rotation();
  // The scalar part w comes first, so an unrotated object reads as 1, 0, 0, 0.
  return formatFloat(q.w) + " " + formatFloat(q.x) + " " + formatFloat(q.y) + " " +
         formatFloat(q.z);
}

std::string ConsoleQueries::getDrag(const ConsoleWords& w) {
  return formatFloat(refs_.as<Rigidbody>(refs_.single(w, "get drag REF"), "Rigidbody").drag);
}

std::string ConsoleQueries::getKinematic(const ConsoleWords& w) {
  return formatBool(
      refs_.as<Rigidbody>(refs_.single(w, "get kinematic REF"), "Rigidbody").isKinematic);
}

std::string ConsoleQueries::getConnectedBody(const ConsoleWords& w) {
  const auto& joint =
      refs_.as<ConfigurableJoint>(refs_.single(w, "get connected-body REF"), "Joint");
  const Rigidbody* body = joint.connectedBody;
  // Prints the path of the object that carries the connected body; a joint with no body, or a body
  // without an object, gives "none".
  return body && body->object() ? body->object()->path() : "none";
}

std::string ConsoleQueries::getSpeed(const ConsoleWords& w) {
  arity(w, 2, "get speed");
  return formatFloat(refs_.selectedController().speedKmh());
}

namespace {
// The body an object belongs to: its own, or its nearest ancestor's; null for none.
Rigidbody* bodyOf(const SceneObject& o) {
  // Starts at the object itself, so its own body wins over one higher up; a child part without a
  // body answers for the vehicle it hangs on.
  for (const SceneObject* at = &o; at; at = at->parent()) {
    if (auto* b = at->get<Rigidbody>()) return b;
  }
  return nullptr;
}
}  // namespace

std::string ConsoleQueries::getVelocity(const ConsoleWords& w) {
  const ConsoleRefs::Ref ref = refs_.single(w, "get velocity REF");
  const Rigidbody* body = bodyOf(*ref.object);
  if (!body) fail(ref.object->path() + " belongs to no body (no Rigidbody on it or above it)");
  return vec3Text(engine_.physics().velocity(*body));
}

// Distance between the joint's two anchor points, which is how far the coupling has been pulled
// apart. Without a connected body there is no second point, so the answer is "none".
std::string ConsoleQueries::getHitchGap(const ConsoleWords& w) {
  const auto& joint = refs_.as<ConfigurableJoint>(refs_.single(w, "get hitch-gap REF"), "Joint");
  if (!joint.connectedBody || !joint.connectedBody->object()) return "none";
  const SceneObject& a = *joint.object();
  const SceneObject& b = *joint.connectedBody->object();
  // Each anchor is an offset in its own object's frame, so it is turned by that object's rotation
  // before its position is added; scale plays no part. Unrotated example: joint at z 0 with anchor
  // z -2 and body at z -5 with connected anchor z 2.5 give points -2 and -2.5, a gap of 0.5.
  const Vec3 pa = a.position() + a.rotation().rotate(joint.anchor);
  const Vec3 pb = b.position() + b.rotation().rotate(joint.connectedAnchor);
  return formatFloat(Vec3::distance(pa, pb));
}

// Lists the paths of the volumes that overlap the body, in the order the physics world first
// reports them. The pairs are matched by owning body, so a hit on any collider of the body counts,
// whichever of its objects the REF names.
std::string ConsoleQueries::getContacts(const ConsoleWords& w) {
  const ConsoleRefs::Ref ref = refs_.single(w, "get contacts REF");
  const Rigidbody* body = bodyOf(*ref.object);
  if (!body) fail(ref.object->path() + " belongs to no body (no Rigidbody on it or above it)");
  std::vector<SceneObject*> volumes;
  for (const ColliderPair& p : engine_.physics().overlaps()) {
    if (!p.volume || !p.other || PhysicsWorld::owningBody(*p.other) != body) continue;
    // A body with several colliders can meet the same volume in several pairs; comparing objects
    // lists each volume object once.
    if (std::find(volumes.begin(), volumes.end(), p.volume->object()) == volumes.end())
      volumes.push_back(p.volume->object());
  }
  if (volumes.empty()) return "none";
  std::string text;
  for (SceneObject* v : volumes) text += (text.empty() ? "" : " ") + v->path();
  return text;
}

std::string ConsoleQueries::getGrounded(const ConsoleWords& w) {
  const ConsoleRefs::Ref ref = refs_.single(w, "get grounded REF");
  // Wheel contact is asked of the Bullet backend only. With another backend the cast gives null
  // and the count becomes -1, which ends in the same error as an object without a vehicle. A count
  // of 0 is a valid answer: the vehicle has no wheel on the ground.
  const auto* world = dynamic_cast<const BulletPhysics*>(&engine_.physics());
  const int wheels = world ? world->groundedWheels(*ref.object) : -1;
  if (wheels < 0) fail(ref.object->path() + " carries no vehicle (no wheels in the physics world)");
  return std::to_string(wheels);
}

std::string ConsoleQueries::getText(const ConsoleWords& w) {
  return refs_.as<Text>(refs_.single(w, "get text REF"), "Text").text;
}

std::string ConsoleQueries::getSelectable(const ConsoleWords& w) {
  return formatBool(refs_.as<Button>(refs_.single(w, "get selectable REF"), "Button").selectable);
}

std::string ConsoleQueries::getColor(const ConsoleWords& w) {
  const Color c =
      refs_.as<SpriteRenderer>(refs_.single(w, "get color REF"), "SpriteRenderer").color;
  return formatFloat(c.r) + " " + formatFloat(c.g) + " " + formatFloat(c.b) + " " +
         formatFloat(c.a);
}

std::string ConsoleQueries::getEnabled(const ConsoleWords& w) {
  ConsoleRefs::Ref ref = refs_.single(w, "get enabled REF#Kind");
  // A REF that names just an object leaves the component null, and enabled is a property of one
  // component, so the #Kind part is required here.
  if (!ref.component)
    fail("name the component: get enabled " + str(w[2]) + "#Kind (" + str(ConsoleRefs::kKinds) +
         ")");
  return formatBool(ref.component->enabled());
}

std::string ConsoleQueries::getPlaying(const ConsoleWords& w) {
  ConsoleRefs::Ref ref = refs_.single(w, "get playing REF");
  // A cutscene is recognised only when the REF itself names that component. The cast of a null
  // component gives null, so a plain object REF goes on to the AudioSource lookup.
  if (auto* cutscene = dynamic_cast<CutscenePlayer*>(ref.component)) {
    return formatBool(cutscene->playing());
  }
  return formatBool(refs_.as<AudioSource>(ref, "AudioSource").isPlaying());
}

std::string ConsoleQueries::getClip(const ConsoleWords& w) {
  const auto& clip = refs_.as<AudioSource>(refs_.single(w, "get clip REF"), "AudioSource").clip;
  return clip.name.empty() ? "none" : clip.name;
}

std::string ConsoleQueries::getFarClip(const ConsoleWords& w) {
  return formatFloat(refs_.as<Camera>(refs_.single(w, "get far-clip REF"), "Camera").farClip);
}

std::string ConsoleQueries::getAnimBool(const ConsoleWords& w) {
  // A minimum instead of an exact count: words after PARAM are not refused here, and the parameter
  // name is taken from w.text(3).
  if (w.size() < 4) fail("usage: get anim-bool REF PARAM");
  ConsoleRefs::Ref ref = refs_.resolve(w[2], ConsoleRefs::Lookup::Required);
  return formatBool(refs_.as<Animator>(ref, "Animator").getBool(str(w.text(3))));
}

std::string ConsoleQueries::getAnimState(const ConsoleWords& w) {
  const auto& animator = refs_.as<Animator>(refs_.single(w, "get anim-state REF"), "Animator");
  // The empty list is tested first, so stateName() is asked only of an animator that has states.
  return animator.states.list.empty() ? "none" : animator.stateName();
}

std::string ConsoleQueries::getChildren(const ConsoleWords& w) {
  return ConsoleRefs::childNames(*refs_.single(w, "get children REF").object);
}

std::string ConsoleQueries::getPath(const ConsoleWords& w) {
  return refs_.single(w, "get path REF").object->path();
}

}  // namespace nh
