#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/components/AnimationClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// A switch from one state to another, taken when the boolean parameter `when` equals `is`.
struct AnimatorTransition {
  int to = 0;  // index into the states
  std::string when;
  bool is = true;
};

struct AnimatorState {
  std::string name;
  AnimationClip clip;                    // empty: the state writes nothing
  std::vector<AnimatorTransition> next;  // tried in order; the first that holds is taken
};

// The states of a controller; the first is the one it starts in.
struct AnimatorStates {
  std::vector<AnimatorState> list;
  int find(const std::string& name) const;
};

template <>
struct FieldTraits<AnimatorStates> {
  static constexpr const char* kType = "states";
  static std::string read(AnimatorStates& out, const nlohmann::json& j, RefResolver& r);
  static std::string print(const AnimatorStates& s);
};

// An animation controller: states with keyframed clips, switched by named boolean parameters.
// It plays (its clock runs, its clip writes the pose) only while enabled and active, in game
// time; disabled or inactive it holds the pose it last wrote and goes on from there when enabled
// again. Parameters keep their values across disabling.
class Animator : public Behaviour {
 public:
  AnimatorStates states;
  // Samples at every physics step instead of every frame: for clips that move kinematic bodies
  // (a lift deck carrying a truck), so the body moves in step with the physics.
  bool animatePhysics = false;

  void setBool(const std::string& name, bool value) { bools_[name] = value; }
  bool getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  // The current state's name ("" without states) and seconds played in it.
  std::string stateName() const;
  double stateTime() const { return stateTime_; }

  void frame() override;
  void physicsStep() override;

  static void describe(ClassBuilder<Animator>& c) {
    c.field("states", &Animator::states).field("animatePhysics", &Animator::animatePhysics);
  }

 private:
  // Advances the clock by this step's game time, takes the transitions that hold, writes the pose.
  void advance();

  std::map<std::string, bool> bools_;
  int current_ = 0;
  double stateTime_ = 0;  // seconds of game time
  AnimationClip::Cursor cursor_;
};

}  // namespace nh
