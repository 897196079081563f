/*
 * Reads animation clips from JSON and plays them onto a tree of scene objects. The reader accepts
 * only tracks with at least one key, strictly increasing times and one value per time, and the
 * sampling indexes its arrays relying on that. Elapsed time is first mapped into the clip, then
 * apply() samples each track there and writes to the object at the end of its path. The caller's
 * Cursor carries the resolved paths and the last switch keys applied from one call to the next.
 */
#include "platform/components/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/components/Camera.h"
#include "platform/core/Engine.h"

namespace nh {

// --- sampling ----------------------------------------------------------------------------------

int AnimationClip::Track::keyAt(double t) const {
  // The first key later than t, minus one.
  auto it = std::upper_bound(times.begin(), times.end(), t);
  // A key exactly at t counts as reached, and -1 means t lies before the first key. With times 0,
  // 1 and 2, t = 1 gives 1 and t = 5 gives 2.
  return static_cast<int>(it - times.begin()) - 1;
}

// Finds the keys on either side of t and how far t lies between them. Before the first key and
// from the last one on, both indexes name the same key with blend 0, so the end values are held
// rather than extrapolated.
void AnimationClip::Track::segment(double t, std::size_t& from, std::size_t& to,
                                   float& blend) const {
  const int k = keyAt(t);
  if (k < 0) {
    from = to = 0;
    blend = 0;
    return;
  }
  from = static_cast<std::size_t>(k);
  if (from + 1 >= times.size()) {
    to = from;
    blend = 0;
    return;
  }
  to = from + 1;
  if (interpolation == Interpolation::Step) {
    blend = 0;
    return;
  }
  // The divisor is above 0 because readKey() refuses equal times. Keys at 1 and 3 with t = 1.5
  // give u = 0.25, which Smooth turns into 0.0625 x 2.5 = 0.15625.
  const double u = (t - times[from]) / (times[to] - times[from]);
  double b = std::clamp(u, 0.0, 1.0);
  if (interpolation == Interpolation::Smooth) b = b * b * (3 - 2 * b);
  blend = static_cast<float>(b);
}

Vec3 AnimationClip::Track::positionAt(double t) const {
  std::size_t a = 0, b = 0;
  float blend = 0;
  segment(t, a, b, blend);
  return Vec3::lerp(vectors[a], vectors[b], blend);
}

Quat AnimationClip::Track::rotationAt(double t) const {
  std::size_t a = 0, b = 0;
  float blend = 0;
  segment(t, a, b, blend);
  return Quat::slerp(rotations[a], rotations[b], blend);
}

bool AnimationClip::Track::flagAt(double t) const {
  const int k = keyAt(t);
  // Before the first key this gives the first key's flag, whereas apply() leaves the object alone
  // at such times.
  return flags[static_cast<std::size_t>(std::max(k, 0))];
}

double AnimationClip::clipTime(double elapsed) const {
  constexpr double kTicksPerSecond = 1e6;
  // Rounding to whole microseconds removes the drift of summed steps: 0.9999999999 becomes 1, so a
  // key at 1 is reached on the step meant for it.
  elapsed = std::round(elapsed * kTicksPerSecond) / kTicksPerSecond;
  if (elapsed <= 0) return 0;
  // The result stays below the length: with a length of 2, an elapsed 5 gives 1 and an elapsed 2
  // gives 0. A clip that does not loop stops at its length instead.
  if (loop && length > 0) return std::fmod(elapsed, static_cast<double>(length));
  return std::min(elapsed, static_cast<double>(length));
}

// Follows the path one part at a time from the owner. A child's name is tried before its index, so
// a child named "0" wins over the first child. An empty path gives the owner; a missing or
// destroyed object on the way gives null.
SceneObject* AnimationClip::resolve(SceneObject& owner, const Track& track) {
  SceneObject* o = &owner;
  for (const auto& part : track.parts) {
    SceneObject* next = o->findChild(part);
    if (!next) {
      if (auto index = parseInt(part); index && *index >= 0) {
        next = o->child(static_cast<std::size_t>(*index));
      }
    }
    if (!next || next->destroyed()) return nullptr;
    o = next;
  }
  return o;
}

namespace {
// The objects `track`'s path runs through under `owner`, its target last; empty when a part is
// not there (the same lookups as AnimationClip::resolve, without its check of destroyed objects).
std::vector<SceneObject*> chainOf(SceneObject& owner, const AnimationClip::Track& track) {
  std::vector<SceneObject*> chain;
  SceneObject* o = &owner;
  for (const auto& part : track.parts) {
    SceneObject* next = o->findChild(part);
    if (!next) {
      if (auto index = parseInt(part); index && *index >= 0) {
        next = o->child(static_cast<std::size_t>(*index));
      }
    }
    if (!next) return {};
    chain.push_back(next);
    o = next;
  }
  // An empty path targets the owner. Putting it in the chain leaves an empty chain to mean only
  // that the path was not found.
  if (chain.empty()) chain.push_back(&owner);
  return chain;
}
}  // namespace

void AnimationClip::apply(SceneObject& owner, double t, Cursor& cursor) const {
  // New entries start at -1, which matches no key, so the first key reached is applied. Entries
  // already there are kept.
  cursor.appliedKeys.resize(tracks.size(), -1);
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const Track& track = tracks[i];
    // A step of this loop may change the tree (a switched object's behaviours): asked per track.
    const std::uint64_t tree = owner.engine().treeVersion();
    // The chains hold plain pointers, good only for the tree version and clip they were looked up
    // with. A change in either, or in the number of tracks, looks up all tracks again.
    if (cursor.chainsAt != tree || cursor.chainsOf != this ||
        cursor.chains.size() != tracks.size()) {
      cursor.chains.resize(tracks.size());
      for (std::size_t k = 0; k < tracks.size(); ++k) cursor.chains[k] = chainOf(owner, tracks[k]);
      cursor.chainsAt = tree;
      cursor.chainsOf = this;
    }
    const auto& chain = cursor.chains[i];
    // Destroyed by the game since the scene loaded (it stays in the tree until the step's end).
    if (chain.empty() || std::any_of(chain.begin(), chain.end(), [&](const SceneObject* o) {
          // Objects along the way count as well as the target, so nothing is written below a
          // destroyed parent. The owner is exempt, as in resolve().
          return o != &owner && o->destroyed();
        }))
      continue;
    SceneObject* target = chain.back();
    switch (track.property) {
      case Property::Position:
        target->setLocalPosition(track.positionAt(t));
        break;
      case Property::Rotation:
        target->setLocalRotation(track.rotationAt(t));
        break;
      case Property::Active:
      case Property::Camera: {
        // A switch takes effect when its key is reached, not at every sample.
        const int k = track.keyAt(t);
        // Before the first key the object keeps the state it has. If a sample passes several keys,
        // only the latest is applied: going from 0.5 to 3.2 over keys at 1, 2 and 3 applies the
        // one at 3. Between keys the game may switch the object itself without being overruled.
        if (k < 0 || k == cursor.appliedKeys[i]) break;
        cursor.appliedKeys[i] = k;
        const bool on = track.flags[static_cast<std::size_t>(k)];
        if (track.property == Property::Active) {
          target->setActive(on);
        } else if (auto* camera = target->get<Camera>()) {
          // Switches the component, not its object; a target without a Camera is passed over.
          camera->setEnabled(on);
        }
        break;
      }
    }
  }
}

// --- reading -----------------------------------------------------------------------------------

namespace {

// Prefixes nest as errors travel up, so a message can read "tracks: element 0: keys: element 2:
// time: ...", with elements counted from 0.
std::string elementPrefix(const char* key, std::size_t i) {
  return std::string(key) + ": element " + std::to_string(i) + ": ";
}

std::string readSeconds(const nlohmann::json& j, double& out) {
  float f = 0;
  if (auto e = readFloat32(j, f); !e.empty()) return e;
  if (f < 0) return "a time may not be negative";
  // The value was read as a 32-bit float, so read() can store it in the float length without loss.
  out = f;
  return {};
}

// A word of a closed set, such as "position"; "" or what is wrong.
template <class E, std::size_t N>
std::string readWord(const nlohmann::json& j, const std::pair<const char*, E> (&words)[N], E& out) {
  if (j.is_string()) {
    const auto s = j.get<std::string>();
    for (const auto& [word, value] : words) {
      if (s == word) {
        out = value;
        return {};
      }
    }
  }
  // Reached for an unknown word and for a value that is no string. Three words come out as
  // "linear", "smooth" or "step".
  std::string list;
  for (std::size_t i = 0; i < N; ++i) {
    list += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string("\"") + words[i].first + "\"";
  }
  return "expected " + list;
}

constexpr std::pair<const char*, AnimationClip::Property> kProperties[] = {
    {"position", AnimationClip::Property::Position},
    {"rotation", AnimationClip::Property::Rotation},
    {"active", AnimationClip::Property::Active},
    {"camera", AnimationClip::Property::Camera},
};
constexpr std::pair<const char*, AnimationClip::Interpolation> kInterpolations[] = {
    {"linear", AnimationClip::Interpolation::Linear},
    {"smooth", AnimationClip::Interpolation::Smooth},
    {"step", AnimationClip::Interpolation::Step},
};

std::string readPath(const nlohmann::json& j, AnimationClip::Track& track) {
  if (!j.is_string())
    return "expected a path relative to the animated object, such as \"Arm/Hook\"";
  track.path = j.get<std::string>();
  track.parts.clear();
  // No parts means the animated object itself.
  if (track.path.empty()) return {};
  if (track.path.front() == '/') {
    return "\"" + track.path + "\" is relative to the animated object: leave out the leading /";
  }
  std::size_t start = 0;
  while (true) {
    const auto slash = track.path.find('/', start);
    std::string part = track.path.substr(start, slash == std::string::npos ? slash : slash - start);
    // An empty part comes from a doubled or trailing slash, as in "Arm//Hook" or "Arm/". Refusing
    // ".." keeps the path from climbing above the animated object.
    if (part.empty() || part == "..") {
      return "\"" + track.path + "\" must name objects under the animated object, part by part";
    }
    track.parts.push_back(std::move(part));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return {};
}

// One key: [time, x, y, z] for positions and rotations, [time, true|false] for switches.
std::string readKey(const nlohmann::json& j, AnimationClip::Track& track) {
  using P = AnimationClip::Property;
  const bool isSwitch = track.property == P::Active || track.property == P::Camera;
  const std::size_t size = isSwitch ? 2 : 4;
  if (!j.is_array() || j.size() != size) {
    return isSwitch ? "expected [seconds, true or false]" : "expected [seconds, x, y, z]";
  }
  double t = 0;
  if (auto e = readSeconds(j[0], t); !e.empty()) return "time: " + e;
  // keyAt() searches by halves and segment() divides by the gap between two keys, so the times
  // must be in order and differ.
  if (!track.times.empty() && t <= track.times.back()) {
    return "key times must increase (" + formatFloat(static_cast<float>(t)) + " after " +
           formatFloat(static_cast<float>(track.times.back())) + ")";
  }
  if (isSwitch) {
    if (!j[1].is_boolean()) return "expected [seconds, true or false]";
    track.flags.push_back(j[1].get<bool>());
  } else {
    float v[3];
    for (std::size_t i = 0; i < 3; ++i) {
      if (auto e = readFloat32(j[i + 1], v[i]); !e.empty()) return "value: " + e;
    }
    if (track.property == P::Position) {
      track.vectors.push_back({v[0], v[1], v[2]});
    } else {
      // Angles are converted once here, so sampling can slerp between quaternions.
      track.rotations.push_back(Quat::fromEuler(v[0], v[1], v[2]));
    }
  }
  // Added only after the value was accepted, which keeps the times and values equally long.
  track.times.push_back(t);
  return {};
}

// Reads one track and returns "" or what is wrong with it. The remaining keys are taken in
// whatever order the JSON object yields them, which is why presence is checked beforehand. With an
// owner, the path must also resolve to a fitting target.
std::string readTrack(const nlohmann::json& j, AnimationClip::Track& track, SceneObject* owner) {
  using P = AnimationClip::Property;
  if (!j.is_object()) return "a track must be a JSON object";
  // The property decides the form of the keys, so it is read first.
  if (!j.contains("property")) return "every track needs a \"property\"";
  if (auto e = readWord(j["property"], kProperties, track.property); !e.empty()) {
    return "property: " + e;
  }
  if (!j.contains("path")) return "every track needs a \"path\" (\"\" for the animated object)";
  if (!j.contains("keys")) return "every track needs \"keys\"";
  for (const auto& [key, value] : j.items()) {
    if (key == "property" || key == "comment") continue;
    if (key == "path") {
      if (auto e = readPath(value, track); !e.empty()) return "path: " + e;
    } else if (key == "interpolation") {
      if (auto e = readWord(value, kInterpolations, track.interpolation); !e.empty()) {
        return "interpolation: " + e;
      }
    } else if (key == "keys") {
      // One key is the least that sampling can work with, and read() takes the last time of every
      // track.
      if (!value.is_array() || value.empty()) return "keys: expected an array of one key or more";
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (auto e = readKey(value[i], track); !e.empty()) return elementPrefix("keys", i) + e;
      }
    } else {
      return "unknown key \"" + key +
             "\" (a track has path, property, interpolation, keys, comment)";
    }
  }
  const bool isSwitch = track.property == P::Active || track.property == P::Camera;
  if (isSwitch && track.interpolation != AnimationClip::Interpolation::Linear &&
      track.interpolation != AnimationClip::Interpolation::Step) {
    return "interpolation: switches always step from key to key";
  }
  // A written "linear" is let through as well and ends up as Step, so every accepted switch track
  // has the same interpolation.
  if (isSwitch) track.interpolation = AnimationClip::Interpolation::Step;
  // Without an owner only the form is checked; apply() later skips a track whose path leads
  // nowhere.
  if (!owner) return {};
  SceneObject* target = AnimationClip::resolve(*owner, track);
  if (!target) {
    return "path: \"" + track.path + "\" does not resolve to an object under " + owner->path();
  }
  if (track.property == P::Active && target == owner) {
    return "path: an active track may not switch the animated object itself (it would stop "
           "its own animation)";
  }
  if (track.property == P::Camera && !target->get<Camera>()) {
    return "path: " + target->path() + " carries no Camera for a camera track";
  }
  return {};
}

}  // namespace

// Returns "" on success, or a message that says where the fault lies. The clip is built in a local
// and moved out at the very end, so a failed read leaves `out` as it was.
std::string AnimationClip::read(AnimationClip& out, const nlohmann::json& j, SceneObject* owner) {
  AnimationClip clip;
  if (!j.is_object()) return "expected a clip: {\"tracks\": [...], \"length\": seconds}";
  if (!j.contains("tracks")) return "a clip needs \"tracks\"";
  bool hasLength = false;
  for (const auto& [key, value] : j.items()) {
    if (key == "comment") continue;
    if (key == "length") {
      double t = 0;
      if (auto e = readSeconds(value, t); !e.empty()) return "length: " + e;
      clip.length = static_cast<float>(t);
      hasLength = true;
    } else if (key == "loop") {
      if (!value.is_boolean()) return "loop: expected true or false";
      clip.loop = value.get<bool>();
    } else if (key == "tracks") {
      if (!value.is_array()) return "tracks: expected an array";
      clip.tracks.resize(value.size());
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (auto e = readTrack(value[i], clip.tracks[i], owner); !e.empty()) {
          return elementPrefix("tracks", i) + e;
        }
      }
    } else {
      return "unknown key \"" + key + "\" (a clip has length, loop, tracks, comment)";
    }
  }
  // The flag tells a written length of 0 from a missing one. Tracks ending at 1.5 and 4 give a
  // length of 4, while a written length is kept even if keys lie beyond it.
  if (!hasLength) {
    // Long enough for every key.
    for (const auto& t : clip.tracks) clip.length = std::max(clip.length, float(t.times.back()));
  }
  // Checked after the length is derived, so it also refuses a loop whose keys all sit at 0.
  if (clip.loop && clip.length <= 0) return "length: a looping clip needs a length above 0";
  out = std::move(clip);
  return {};
}

}  // namespace nh
