#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Registry.h"

namespace nh {

// A keyframed clip: tracks that move, turn and switch objects of the animated object's own
// subtree over time. Clips are data; whoever plays one (an Animator state, a CutscenePlayer)
// keeps the clip time and a `Cursor`, so the same clip is sampled the same way at the same time,
// whatever the frame rate.
class AnimationClip {
 public:
  enum class Property {
    Position,  // local position, metres
    Rotation,  // local rotation, keys as Euler degrees like an object's "rotation"
    Active,    // the target's own active flag
    Camera,    // the enabled flag of the target's Camera (a camera cut)
  };
  enum class Interpolation {
    Linear,  // straight between keys (rotations turn at a constant rate)
    Smooth,  // eased in and out at every key
    Step,    // holds each key until the next
  };

  struct Track {
    std::string path;                // relative to the animated object; "" is the object itself
    std::vector<std::string> parts;  // `path` split at "/": child names or child positions
    Property property = Property::Position;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<double> times;  // seconds of clip time, strictly increasing, at least one
    std::vector<Vec3> vectors;  // Position keys
    std::vector<Quat> rotations;
    std::vector<bool> flags;  // Active and Camera keys

    // Index of the last key at or before `t`; -1 before the first key.
    int keyAt(double t) const;
    // Sampled values, held at the first key before it and at the last key after it.
    Vec3 positionAt(double t) const;
    Quat rotationAt(double t) const;
    bool flagAt(double t) const;

   private:
    // The segment holding `t` and the blend factor within it (0..1), by `interpolation`.
    void segment(double t, std::size_t& from, std::size_t& to, float& blend) const;
  };

  // What a player remembers between samples: for each switching track, the key it applied last,
  // so a switch is written once when its key is reached (and again after a loop) and the game may
  // switch the same object in between.
  struct Cursor {
    std::vector<int> appliedKeys;
    // Each track's path as last resolved (the objects it runs through, its target last; empty
    // when it did not resolve), and the engine's tree version then: looked up again only after
    // the tree changed.
    std::vector<std::vector<SceneObject*>> chains;
    std::uint64_t chainsAt = 0;
    const AnimationClip* chainsOf = nullptr;  // the clip they were resolved for
  };

  float length = 0;  // seconds; the clip holds its last pose after it unless it loops
  bool loop = false;
  std::vector<Track> tracks;

  bool empty() const { return tracks.empty(); }
  // The clip time at `elapsed` seconds of play: wrapped when looping, else held at `length`.
  // Play time counts in whole microseconds, so the sum of a run's frame times gives the same pose
  // however the frames cut it (60 or 30 per second, with or without a window).
  double clipTime(double elapsed) const;
  // Writes the pose at clip time `t` onto the tracks' targets under `owner`.
  void apply(SceneObject& owner, double t, Cursor& cursor) const;
  // The target of a track under `owner`; nullptr when it is gone.
  static SceneObject* resolve(SceneObject& owner, const Track& track);

  // Reads a clip from a scene file; track paths are checked against `owner`'s subtree (nullptr
  // skips that check). Returns "" or what is wrong.
  static std::string read(AnimationClip& out, const nlohmann::json& j, SceneObject* owner);
};

template <>
struct FieldTraits<AnimationClip> {
  static constexpr const char* kType = "clip";
  static std::string read(AnimationClip& out, const nlohmann::json& j, RefResolver& r) {
    return AnimationClip::read(out, j, r.owner());
  }
  static std::string print(const AnimationClip& c) {
    return c.empty() ? "none"
                     : std::to_string(c.tracks.size()) + " tracks, " + formatFloat(c.length) +
                           " s" + (c.loop ? ", looping" : "");
  }
};

}  // namespace nh
