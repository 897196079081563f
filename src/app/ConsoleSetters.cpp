/*
 * Carries out the `set` commands: each handler checks the number of words, parses and range-checks
 * the value, and then hands it to the engine, the selected truck's controller or the ad network. A
 * failed check leaves through fail before the handler has changed anything. The handlers reach
 * objects and the truck through ConsoleRefs, while position and rotation share place, which also
 * stops the bodies it moves. Word indexes count from the start of the line, so w[0] is `set`, w[1]
 * the setter's name and w[2] its first argument.
 */
#include "app/ConsoleSetters.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/Console.h"
#include "app/ConsoleRefs.h"
#include "platform/backend/PhysicsWorld.h"
#include "platform/components/Collider.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/Rigidbody.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/kits/SimulatedAdNetwork.h"
#include "platform/kits/VehicleController.h"
#include "platform/services/Device.h"

namespace nh {

using console::arity;
using console::fail;
using console::integer;
using console::namesOf;
using console::number;
using console::onOff;
using console::quote;
using console::str;

namespace {
// The frame rates the console's clock takes: one outside them would run a test's seconds for
// minutes or years.
constexpr double kMinFrameRate = 1;     // frames per second
constexpr double kMaxFrameRate = 1000;  // frames per second

// The virtual axes the game reads and the values each takes.
struct AxisRange {
  std::string_view name;
  // Both ends are allowed values.
  float low, high;
};
constexpr std::array<AxisRange, 4> kAxes{{
    {"Horizontal", -1, 1},
    {"Vertical", -1, 1},
    // Pointer movement in one frame; a drag across a large screen stays well inside.
    {"Mouse X", -1000, 1000},
    {"Handbrake", 0, 1},
}};

// Names must match exactly, including case. The returned reference points into the constant table,
// so it stays valid after the call.
const AxisRange& axisRange(std::string_view name) {
  for (const auto& a : kAxes) {
    if (a.name == name) return a;
  }
  std::string names;
  for (const auto& a : kAxes) names += (names.empty() ? "" : ", ") + str(a.name);
  fail("no axis " + quote(name) + "; the axes: " + names);
}

void checkAxisValue(const AxisRange& axis, float v) {
  // NaN would pass both comparisons; callers get the value from number, which refuses it.
  if (v < axis.low || v > axis.high) {
    fail(quote(axis.name) + " takes values from " + formatFloat(axis.low) + " to " +
         formatFloat(axis.high) + ", not " + formatFloat(v));
  }
}
}  // namespace

// The handlers capture this, so this object must outlive the console's use of them.
void ConsoleSetters::registerInto(Console& console) {
  console.addSetter("pref", [this](const ConsoleWords& w) { setPref(w); });
  console.addSetter("pref-string", [this](const ConsoleWords& w) { setPrefString(w); });
  console.addSetter("static", [this](const ConsoleWords& w) { setStatic(w); });
  console.addSetter("memory-mb", [this](const ConsoleWords& w) { setMemory(w); });
  console.addSetter("speed", [this](const ConsoleWords& w) { setSpeed(w); });
  console.addSetter("indicator", [this](const ConsoleWords& w) { setIndicator(w); });
  console.addSetter("axis", [this](const ConsoleWords& w) { setAxis(w); });
  console.addSetter("pointer", [this](const ConsoleWords& w) { setPointer(w); });
  console.addSetter("mouse-x", [this](const ConsoleWords& w) { setMouseX(w); });
  console.addSetter("ads", [this](const ConsoleWords& w) { setAds(w); });
  console.addSetter("frame-rate", [this](const ConsoleWords& w) { setFrameRate(w); });
  console.addSetter("position", [this](const ConsoleWords& w) { setPosition(w); });
  console.addSetter("rotation", [this](const ConsoleWords& w) { setRotation(w); });
}

void ConsoleSetters::setPref(const ConsoleWords& w) {
  arity(w, 4, "set pref KEY INT");
  engine_.prefs().setInt(w[2], integer(w[3], "the value of pref " + str(w[2])));
}

void ConsoleSetters::setPrefString(const ConsoleWords& w) {
  // A lower bound instead of arity, because TEXT may be several words. `""` counts as a word, so
  // an empty text gets through.
  if (w.size() < 4) fail("usage: set pref-string KEY TEXT (\"\" for an empty text)");
  engine_.prefs().setString(w[2], w.text(3));
}

void ConsoleSetters::setStatic(const ConsoleWords& w) {
  arity(w, 4, "set static Class.NAME VALUE");
  const StaticInfo* s = engine_.registry().findStatic(w[2]);
  if (!s)
    fail("no static " + quote(w[2]) + "; the statics: " + namesOf(engine_.registry().statics()));
  // The static parses the word itself and returns false when it cannot take it.
  if (!s->set(w[3])) fail(quote(w[3]) + " is not a value that " + s->name + " can be set to");
}

void ConsoleSetters::setMemory(const ConsoleWords& w) {
  arity(w, 3, "set memory-mb N");
  const int mb = integer(w[2], "the memory size");
  if (mb <= 0) fail("the memory size must be more than 0 MB");
  engine_.device().setMemoryOverrideMB(mb);
}

void ConsoleSetters::setSpeed(const ConsoleWords& w) {
  arity(w, 3, "set speed KMH or set speed auto");
  // Fetched before the value is read, so without a selected truck even `auto` or a bad number
  // reports the missing truck.
  VehicleController& vc = refs_.selectedController();
  if (w[2] == "auto") {
    // An empty optional lifts the override, which differs from an override of 0 km/h.
    vc.setSpeedOverride(std::nullopt);
    return;
  }
  const float kmh = number(w[2], "the speed");
  if (kmh < 0) fail("the speed is 0 km/h or more");
  vc.setSpeedOverride(kmh);
}

// Moves the object first, then gathers the bodies to stop: its own and those joined directly to
// it, whichever side holds the joint. Left with its old speed, a body would carry on from the new
// place, or a coupled one would pull it away.
void ConsoleSetters::place(SceneObject& o, Vec3 position, Quat rotation) {
  engine_.physics().teleport(o, position, rotation);
  // At rest where it was put: the body the object belongs to and every body coupled to it.
  const Collider* col = o.get<Collider>();
  Rigidbody* body = o.get<Rigidbody>();
  // A collider without a Rigidbody on its own object may be part of another object's body, and
  // that is the one to stop.
  if (!body && col) body = PhysicsWorld::owningBody(*col);
  // Scenery without a body has no motion to clear.
  if (!body) return;
  std::vector<Rigidbody*> still{body};
  // The joint is on this body, as when a trailer is placed: the body it is hitched to must stop
  // too.
  if (auto* joint = body->object()->get<ConfigurableJoint>(); joint && joint->connectedBody)
    still.push_back(joint->connectedBody);
  // The other direction: placing the truck finds trailers whose joint names the truck's body. The
  // truck holds no list of them, so the scene is searched.
  engine_.activeScene()->forEachObject([&](SceneObject& each) {
    if (auto* joint = each.get<ConfigurableJoint>(); joint && joint->connectedBody == body) {
      if (auto* trailer = each.get<Rigidbody>()) still.push_back(trailer);
    }
  });
  for (Rigidbody* b : still) {
    engine_.physics().setVelocity(*b, {});
    b->angularVelocity = {};
  }
}

void ConsoleSetters::setPosition(const ConsoleWords& w) {
  arity(w, 6, "set position REF X Y Z");
  SceneObject& o = *refs_.resolve(w[2], ConsoleRefs::Lookup::Required).object;
  const Vec3 p{number(w[3], "X"), number(w[4], "Y"), number(w[5], "Z")};
  // The current rotation is passed back in, so the position alone changes.
  place(o, p, o.rotation());
}

void ConsoleSetters::setRotation(const ConsoleWords& w) {
  arity(w, 7, "set rotation REF W X Y Z");
  SceneObject& o = *refs_.resolve(w[2], ConsoleRefs::Lookup::Required).object;
  const Quat q{number(w[3], "W"), number(w[4], "X"), number(w[5], "Y"), number(w[6], "Z")};
  // A zero quaternion has no direction and cannot be normalized. Other lengths are accepted: `0 0
  // 2 0` becomes `0 0 1 0`, a half turn about Y.
  if (q.length() == 0) fail("the rotation W X Y Z is all zero");
  place(o, o.position(), q.normalized());
}

void ConsoleSetters::setIndicator(const ConsoleWords& w) {
  arity(w, 3, "set indicator off|left|right|both");
  static constexpr std::array<Indicator, 4> kAll{Indicator::Off, Indicator::Left, Indicator::Right,
                                                 Indicator::Both};
  // Comparing with indicatorName keeps the accepted words equal to the names used elsewhere. The
  // truck is looked up after a match, so a wrong word is reported even when no truck is selected.
  for (Indicator i : kAll) {
    if (w[2] == indicatorName(i)) {
      refs_.selectedController().setIndicator(i);
      return;
    }
  }
  fail("the indicator is off, left, right or both, not " + quote(w[2]));
}

void ConsoleSetters::setAxis(const ConsoleWords& w) {
  if (w.size() < 4) fail("usage: set axis NAME VALUE (for example set axis Horizontal -1)");
  const std::size_t last = w.size() - 1;
  // In `set axis Mouse X 5` last is 4, so words 2 to 3 are joined to `Mouse X`. A single word is
  // taken from w[2] because span would keep the quotes of `"Mouse X"`. Extra spaces between the
  // two words stay in the name and match no axis.
  const std::string_view name = last == 3 ? w[2] : w.span(2, last - 1);
  const AxisRange& axis = axisRange(name);
  const float v = number(w[last], "the axis value");
  checkAxisValue(axis, v);
  engine_.input().setAxis(str(name), v);
}

void ConsoleSetters::setPointer(const ConsoleWords& w) {
  arity(w, 3, "set pointer down|held|up");
  if (w[2] == "down") {
    engine_.input().setPointer(Input::Pointer::Down);
  } else if (w[2] == "held") {
    engine_.input().setPointer(Input::Pointer::Held);
  } else if (w[2] == "up") {
    engine_.input().setPointer(Input::Pointer::Up);
  } else {
    fail("the pointer is down, held or up, not " + quote(w[2]));
  }
}

void ConsoleSetters::setMouseX(const ConsoleWords& w) {
  arity(w, 3, "set mouse-x VALUE");
  const float v = number(w[2], "the Mouse X value");
  // Goes through the same table entry as `set axis Mouse X`, so both commands share one range.
  checkAxisValue(axisRange("Mouse X"), v);
  engine_.input().setAxis("Mouse X", v);
}

void ConsoleSetters::setAds(const ConsoleWords& w) {
  // The word count is part of each condition, so `set ads fill` without a value ends at the usage
  // message.
  if (w.size() == 4 && w[2] == "load-seconds") {
    const float s = number(w[3], "the ad load time");
    if (s < 0) fail("the ad load time is 0 seconds or more");
    ads_.setLoadSeconds(s);
  } else if (w.size() == 4 && w[2] == "fill") {
    ads_.setFill(onOff(w[3], "ad fill"));
  } else if (w.size() == 4 && w[2] == "pacing") {
    const float s = number(w[3], "the interstitial pacing");
    if (s < 0) fail("the interstitial pacing is 0 seconds or more");
    ads_.setInterstitialPacing(s);
  } else {
    fail("usage: set ads load-seconds S, set ads fill on|off or set ads pacing S");
  }
}

void ConsoleSetters::setFrameRate(const ConsoleWords& w) {
  arity(w, 3, "set frame-rate N (frames per second)");
  const float fps = number(w[2], "the frame rate");
  // Exactly 1 and exactly 1000 are accepted.
  if (fps < kMinFrameRate || fps > kMaxFrameRate) {
    fail("the frame rate is from " + formatFloat(kMinFrameRate) + " to " +
         formatFloat(kMaxFrameRate) + " frames per second, not " + quote(w[2]));
  }
  engine_.setFrameRate(fps);
}

}  // namespace nh
