/*
 * Reads animation states from JSON and plays them as a state machine. Reading takes two passes:
 * the states come first, with transition targets kept as names, and the names then become indices
 * into the list. In play, either frame or physicsStep, as animatePhysics selects, calls advance,
 * which follows the transitions whose parameter matches, adds the step's time and has the current
 * state's clip write its pose.
 */
#include "platform/components/Animator.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace nh {

int AnimatorStates::find(const std::string& name) const {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// The target stays a name here because its state may not have been read yet; FieldTraits::read
// fills in out.to afterwards.
std::string readTransition(const nlohmann::json& j, AnimatorTransition& out, std::string& target) {
  if (!j.is_object()) return "expected {\"to\": STATE, \"when\": PARAMETER, \"is\": true}";
  for (const auto& [key, value] : j.items()) {
    if (key == "comment") continue;
    if (key == "to" || key == "when") {
      if (!value.is_string() || value.get<std::string>().empty()) {
        return key + ": expected a non-empty string";
      }
      (key == "to" ? target : out.when) = value.get<std::string>();
    } else if (key == "is") {
      if (!value.is_boolean()) return "is: expected true or false";
      out.is = value.get<bool>();
    } else {
      return "unknown key \"" + key + "\" (a transition has to, when, is, comment)";
    }
  }
  if (target.empty()) return "a transition needs \"to\", the state it switches to";
  if (out.when.empty()) return "a transition needs \"when\", the parameter it waits for";
  return {};
}

std::string readState(const nlohmann::json& j, AnimatorState& out,
                      std::vector<std::string>& targets, RefResolver& r) {
  if (!j.is_object()) return "expected a state: {\"name\": ..., \"clip\": ..., \"next\": [...]}";
  // Checked ahead of the loop, so the loop can take the name as a string without testing it again.
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
    return "every state needs a non-empty \"name\"";
  }
  for (const auto& [key, value] : j.items()) {
    if (key == "comment") continue;
    if (key == "name") {
      out.name = value.get<std::string>();
    } else if (key == "clip") {
      if (auto e = FieldTraits<AnimationClip>::read(out.clip, value, r); !e.empty()) {
        return "clip: " + e;
      }
    } else if (key == "next") {
      if (!value.is_array()) return "next: expected an array of transitions";
      for (std::size_t i = 0; i < value.size(); ++i) {
        AnimatorTransition t;
        std::string target;
        if (auto e = readTransition(value[i], t, target); !e.empty()) {
          return "next: element " + std::to_string(i) + ": " + e;
        }
        // Both lists grow together, so targets[k] is the name that belongs to next[k].
        out.next.push_back(t);
        targets.push_back(std::move(target));
      }
    } else {
      return "unknown key \"" + key + "\" (a state has name, clip, next, comment)";
    }
  }
  return {};
}

}  // namespace

std::string FieldTraits<AnimatorStates>::read(AnimatorStates& out, const nlohmann::json& j,
                                              RefResolver& r) {
  if (!j.is_array()) return "expected an array of states";
  AnimatorStates states;
  std::vector<std::vector<std::string>> targets(j.size());
  states.list.resize(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (auto e = readState(j[i], states.list[i], targets[i], r); !e.empty()) {
      return "element " + std::to_string(i) + ": " + e;
    }
    // find returns the first match, so a different index means an earlier state has this name:
    // with "idle" at 0 and 2, the check at 2 gets 0.
    if (states.find(states.list[i].name) != static_cast<int>(i)) {
      return "element " + std::to_string(i) + ": a second state named \"" + states.list[i].name +
             "\"";
    }
  }
  // Targets may name states further down the list.
  for (std::size_t i = 0; i < j.size(); ++i) {
    for (std::size_t k = 0; k < targets[i].size(); ++k) {
      const int to = states.find(targets[i][k]);
      if (to < 0) {
        return "element " + std::to_string(i) + ": next: element " + std::to_string(k) +
               ": no state named \"" + targets[i][k] + "\"";
      }
      states.list[i].next[k].to = to;
    }
  }
  // Replaced only once every target is resolved; an error leaves out unchanged.
  out = std::move(states);
  return {};
}

std::string FieldTraits<AnimatorStates>::print(const AnimatorStates& s) {
  std::string names;
  for (const auto& state : s.list) names += (names.empty() ? "" : " ") + state.name;
  return names.empty() ? "none" : names;
}

std::string Animator::stateName() const {
  if (states.list.empty()) return {};
  // The index is valid while the list stays as read: it starts at 0 and changes only to a resolved
  // target.
  return states.list[static_cast<std::size_t>(current_)].name;
}

// Just one of frame and physicsStep advances for a given setting, so the clock is not counted
// twice.
void Animator::frame() {
  if (!animatePhysics) advance();
}

void Animator::physicsStep() {
  if (animatePhysics) advance();
}

void Animator::advance() {
  if (states.list.empty()) return;
  // Transitions first: a parameter set at game time T starts the new state's clip at T.
  // At most as many switches per step as there are states, so a ring of transitions that all
  // hold cannot hold the step up.
  for (std::size_t hop = 0; hop < states.list.size(); ++hop) {
    const AnimatorState& state = states.list[static_cast<std::size_t>(current_)];
    const AnimatorTransition* taken = nullptr;
    for (const auto& t : state.next) {
      // A parameter that was never set reads as false, so a transition waiting for false holds
      // from the start.
      if (getBool(t.when) == t.is) {
        taken = &t;
        break;
      }
    }
    if (!taken) break;
    current_ = taken->to;
    // Reset on each switch, even one back to the same state, so the clip starts over and its
    // switch keys are applied again.
    stateTime_ = 0;
    cursor_ = {};
  }
  // Runs for an empty clip too, so stateTime keeps counting. After a switch, a step of 0.02 s
  // makes the first sample at 0.02, not 0.
  stateTime_ += time().deltaTime;
  const AnimationClip& clip = states.list[static_cast<std::size_t>(current_)].clip;
  if (!clip.empty()) clip.apply(*object(), clip.clipTime(stateTime_), cursor_);
}

}  // namespace nh
