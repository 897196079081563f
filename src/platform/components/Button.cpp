/*
 * Reads, prints and runs the actions bound to a button. The reader turns a scene file's JSON into
 * a resolved target, component and operation, so a wrong name fails at load rather than at a
 * click. Running an action then only follows those pointers and looks no name up again.
 */
#include "platform/components/Button.h"

#include <nlohmann/json.hpp>

#include "platform/core/Behaviour.h"

namespace nh {

std::string FieldTraits<ControlAction>::read(ControlAction& out, const nlohmann::json& j,
                                             RefResolver& r) {
  // Errors come back as text and an empty string means success. The action is built in a local and
  // copied to the output only at the two successful ends, so a refused entry leaves the output
  // untouched.
  if (!j.is_object() || !j.contains("target")) {
    return "expected {\"target\": \"/Object#Class\", \"op\": \"Name\"} or "
           "{\"target\": \"/Object\", \"setActive\": true}";
  }
  // Refusing unknown keys catches a misspelling such as "setactive", which would otherwise be
  // passed over silently.
  for (const auto& [key, value] : j.items()) {
    if (key != "target" && key != "op" && key != "arg" && key != "setActive") {
      return "unknown key \"" + key + "\" in an action";
    }
  }
  std::string path, kind;
  if (auto e = splitRef(j["target"], path, kind); !e.empty()) return e;
  SceneObject* o = r.findObject(path);
  if (!o) return "reference \"" + path + "\" does not resolve to an object of the scene";
  ControlAction a;
  a.target = o;
  if (j.contains("setActive")) {
    if (!j["setActive"].is_boolean()) return "setActive must be true or false";
    a.kind = ControlAction::Kind::SetActive;
    a.active = j["setActive"].get<bool>();
    out = a;
    return {};
  }
  if (!j.contains("op") || !j["op"].is_string()) return "an action needs \"op\" or \"setActive\"";
  if (kind.empty()) return "the target of an operation names its class: \"" + path + "#Class\"";
  Component* c = o->getByClass(kind);
  if (!c) return "\"" + path + "\" carries no " + kind;
  const std::string opName = j["op"].get<std::string>();
  const OpInfo* op = c->classInfo().op(opName);
  if (!op) return kind + " has no operation \"" + opName + "\"";
  a.kind = ControlAction::Kind::Call;
  a.component = c;
  a.op = op;
  // The operation's declared argument kind decides what "arg" must be: absent for None, an integer
  // for Int, a string for the remaining case.
  a.arg.kind = op->arg;
  if (op->arg == ArgKind::None) {
    if (j.contains("arg")) return kind + "." + opName + " takes no argument";
  } else if (!j.contains("arg")) {
    return kind + "." + opName + " needs an \"arg\"";
  } else if (op->arg == ArgKind::Int) {
    if (auto e = readInt32(j["arg"], a.arg.i); !e.empty()) {
      return kind + "." + opName + " takes an integer \"arg\": " + e;
    }
  } else {
    if (!j["arg"].is_string()) return kind + "." + opName + " takes a string \"arg\"";
    a.arg.s = j["arg"].get<std::string>();
  }
  out = a;
  return {};
}

std::string FieldTraits<ControlAction>::print(const ControlAction& a) {
  if (a.kind == ControlAction::Kind::SetActive) {
    return objectPathOrNone(a.target) + (a.active ? " setActive true" : " setActive false");
  }
  // A call prints as path#Class Operation, without its argument; a missing component or operation
  // shows as "?".
  return objectPathOrNone(a.target) + "#" + (a.component ? a.component->className() : "?") + " " +
         (a.op ? a.op->name : "?");
}

void Button::run(const std::vector<ControlAction>& actions) {
  // Copy: an action may end this button's scene (the load itself waits for the end of the step).
  const auto list = actions;  // NOLINT(performance-unnecessary-copy-initialization): see above
  for (const auto& a : list) {
    // Checked on every turn, because an earlier action in the same list may have destroyed this
    // target.
    if (!a.target || a.target->destroyed()) continue;
    if (a.kind == ControlAction::Kind::SetActive) {
      a.target->setActive(a.active);
    } else if (a.component && a.op) {
      a.op->call(*a.component, a.arg);
    }
  }
}

}  // namespace nh
