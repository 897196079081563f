#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace nh {

class Collider;
class Device;
class EventLog;
class PreferenceStore;
class SceneManager;
struct GameTime;

// Base of every game behaviour. The engine calls these steps, and only these, always in this order
// of life (written down once, in docs/lifecycle.md):
//
//   wake         once, when the object is first active in a running scene, enabled or not (at
//                load: all wakes of the scene run before any start)
//   onEnable     after wake, and whenever the behaviour becomes enabled on an active object
//   start        once, before the first frame step (at load: right after every wake has run)
//   physicsStep  every physics step (fixed 0.02 s of game time), then trigger stay events
//   frame        every frame
//   lateFrame    every frame, after every behaviour's frame step and the delayed calls
//   onDisable    when deactivated, disabled or before destruction (if it was enabled and active)
//   onDestroy    once, when the object is destroyed or its scene ends (if it had woken)
//
// A behaviour's timed sequences end when its object is deactivated; its delayed calls keep
// running while it is inactive or disabled; both end with the behaviour. Trigger steps go only to
// active and enabled behaviours.
class Behaviour : public Component {
 public:
  virtual void wake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void physicsStep() {}
  virtual void frame() {}
  virtual void lateFrame() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // `other` is the collider of the other object of the contact.
  virtual void triggerEnter(Collider& /*other*/) {}
  virtual void triggerStay(Collider& /*other*/) {}
  // May be a timed sequence (it can wait); the engine starts it on this behaviour.
  virtual Sequence triggerExit(Collider& /*other*/) { return {}; }

  // A behaviour reached through a static reference may be asked to outlive its scene object: the
  // engine then keeps the behaviour (not the object) for the rest of the process, without steps.
  virtual bool outlivesObject() const { return false; }
  bool objectAlive() const;

  void setEnabled(bool enabled) override;

  // Delayed calls: an operation of this behaviour, by its registered name, after `seconds` of
  // game time. An unknown name is logged as an error (and is caught by the name test).
  void invoke(std::string_view operation, double seconds);
  // Drops every pending delayed call of this behaviour, and of no other.
  void cancelDelayedCalls();
  bool hasDelayedCall(std::string_view operation) const;

  // Starts a timed sequence of this behaviour; its first step runs at once.
  void startSequence(Sequence sequence);
  void startSequence(std::string_view name);
  // Ends every sequence of this behaviour, the calling one included (it stops at its next wait;
  // use `co_await stopAll();` to end it right there).
  void stopAllSequences();
  int runningSequences() const;

  // Engine services, for brevity at call sites.
  PreferenceStore& prefs() const;
  Device& device() const;
  SceneManager& scenes() const;
  GameTime& time() const;
  EventLog& events() const;

  std::uint64_t id() const { return id_; }
  bool woken() const { return woken_; }
  bool started() const { return started_; }

 private:
  friend class Engine;
  friend class SceneObject;
  std::uint64_t id_ = 0;
  bool woken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableSent_ = false;  // onEnable delivered and not yet matched by onDisable
};

// Awaited inside a sequence: ends every sequence of its behaviour, this one included, right here.
inline StopAllAwaiter stopAll() {
  return {};
}

}  // namespace nh
