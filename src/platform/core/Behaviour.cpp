/*
 * Forwards a behaviour's requests to the engine, which holds the delayed calls and sequences and
 * is told which behaviour each belongs to. Calls by name are first looked up in the class's
 * registered operations or sequences, and a failed lookup is logged and starts nothing.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"

namespace nh {

bool Behaviour::objectAlive() const {
  return object() && !object()->destroyed();
}

void Behaviour::setEnabled(bool enabled) {
  // Setting the same value again is ignored, so the engine hears only of real changes, and by then
  // the flag already has its new value.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (attached()) engine().behaviourEnabledChanged(*this, enabled);
}

void Behaviour::invoke(std::string_view operation, double seconds) {
  const OpInfo* op = registered() ? classInfo().op(operation) : nullptr;
  // An operation that takes an argument is refused like an unknown one, since a delayed call has
  // no argument to pass.
  if (!op || op->arg != ArgKind::None) {
    events().error(className() + " has no operation \"" + std::string(operation) +
                   "\" without arguments to call later; register it in " + className() +
                   "::describe");
    return;
  }
  engine().schedule(*this, *op, seconds);
}

void Behaviour::cancelDelayedCalls() {
  engine().cancelAll(*this);
}

bool Behaviour::hasDelayedCall(std::string_view operation) const {
  return engine().hasDelayedCall(*this, operation);
}

void Behaviour::startSequence(Sequence sequence) {
  engine().start(*this, std::move(sequence));
}

void Behaviour::startSequence(std::string_view name) {
  const SequenceInfo* s = registered() ? classInfo().sequence(name) : nullptr;
  if (!s) {
    events().error(className() + " has no sequence \"" + std::string(name) + "\"; register it in " +
                   className() + "::describe");
    return;
  }
  // Makes a new sequence bound to this behaviour on each call.
  engine().start(*this, s->make(*this));
}

void Behaviour::stopAllSequences() {
  engine().stopAll(*this);
}

int Behaviour::runningSequences() const {
  return engine().sequenceCount(*this);
}

PreferenceStore& Behaviour::prefs() const {
  return engine().prefs();
}
Device& Behaviour::device() const {
  return engine().device();
}
SceneManager& Behaviour::scenes() const {
  return engine().scenes();
}
GameTime& Behaviour::time() const {
  return engine().time();
}
EventLog& Behaviour::events() const {
  return engine().events();
}

}  // namespace nh
