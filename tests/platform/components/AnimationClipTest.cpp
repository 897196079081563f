/*
 * Checks animation clips from JSON text to their effect on a scene. The first tests parse a clip
 * on its own and ask its tracks for positions and rotations, or the clip for its time mapping, so
 * they need no engine. The switch test then reads a clip against a live object and applies it at
 * rising times with one shared cursor. The last test loads whole scenes that each hold one fault
 * and compares the complete error text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/EngineFixture.h"
#include "platform/components/AnimationClip.h"
#include "platform/components/Camera.h"

namespace nh::enginetest {

namespace {

// A clip read from JSON text without an owner (no path checks).
AnimationClip clipOf(const std::string& text) {
  AnimationClip clip;
  const auto e = AnimationClip::read(clip, nlohmann::json::parse(text), nullptr);
  // This is an EXPECT because gtest's ASSERT macros return without a value and so don't compile in
  // a function that returns one. A failed read is therefore reported but the clip still goes back
  // to the caller, and callers that index tracks[0] must pass text with at least one track.
  EXPECT_EQ(e, "");
  return clip;
}

}  // namespace

// Positions between, before and after keys, by each interpolation.
TEST(AnimationClipTest, PositionsAreSampledBetweenKeys) {
  // Each key is [seconds, x, y, z]. x and y change only in the first segment and z only in the
  // second, so a sample taken from the wrong segment shows up in the wrong axis.
  const std::string keys = R"("keys": [[0, 0, 0, 0], [2, 2, 4, 0], [4, 2, 4, 8]])";
  struct Case {
    const char* name;
    const char* interpolation;
    double t;
    // Worked for t = 2.5, linear: (2.5 - 2) / (4 - 2) = 0.25 of the second segment, so z = 0.25 x
    // 8 = 2 while x and y stay at 2 and 4. Eased at t = 0.5 the fraction is also 0.25, which
    // smoothstep turns into 0.15625, giving x = 2 x 0.15625 = 0.3125.
    Vec3 expected;
  } cases[] = {
      {"before the first key holds it", "linear", -1, {0, 0, 0}},
      {"on a key", "linear", 2, {2, 4, 0}},
      {"half way through the first segment", "linear", 1, {1, 2, 0}},
      {"a quarter into the second segment", "linear", 2.5, {2, 4, 2}},
      {"after the last key holds it", "linear", 9, {2, 4, 8}},
      // smoothstep(0.25) = 0.15625: slow away from the key
      {"eased out of a key", "smooth", 0.5, {0.3125f, 0.625f, 0}},
      {"eased half way is half way", "smooth", 3, {2, 4, 4}},
      {"a step holds the key until the next", "step", 3.99, {2, 4, 0}},
      {"a step reaches the next key on time", "step", 4, {2, 4, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto clip = clipOf(std::string(R"({"tracks": [{"path": "", "property": "position", )") +
                             R"("interpolation": ")" + c.interpolation + R"(", )" + keys + "}]}");
    // The track is asked directly, without clipTime, so times such as -1 and 9 reach it unclamped
    // and it has to hold the end keys by itself.
    const Vec3 p = clip.tracks[0].positionAt(c.t);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5);
    EXPECT_NEAR(p.y, c.expected.y, 1e-5);
    EXPECT_NEAR(p.z, c.expected.z, 1e-5);
  }
}

// Rotations turn key to key along the shorter arc of each segment, so a turn of more than half a
// circle is authored with a key in between and is followed the long way round.
TEST(AnimationClipTest, RotationsTurnFromKeyToKey) {
  // Each segment turns 170 degrees, just under half a circle, so its shorter arc runs forward.
  // Without the key at 170 the shorter arc from 0 to 340 would be 20 degrees backward, and the
  // sample at 1 s would give 350 instead of 170.
  const auto clip = clipOf(R"({"tracks": [{"path": "", "property": "rotation",
      "keys": [[0, 0, 0, 0], [1, 0, 170, 0], [2, 0, 340, 0]]}]})");
  struct Case {
    double t;
    float yaw;  // degrees about up
  } cases[] = {{0.5, 85}, {1, 170}, {1.5, 255}, {2, 340}, {3, 340}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_TRUE(approxEqual(clip.tracks[0].rotationAt(c.t), Quat::fromEuler(0, c.yaw, 0), 1e-4f))
        << clip.tracks[0].rotationAt(c.t);
  }
}

// Play time maps onto clip time: held at the end, or wrapped when looping; the length defaults
// to the last key.
TEST(AnimationClipTest, ClipTimeHoldsOrLoops) {
  // No length is given here, so 2.5 has to come from the time of the last key.
  const auto held = clipOf(R"({"tracks": [{"path": "", "property": "position",
      "keys": [[0, 0, 0, 0], [2.5, 1, 0, 0]]}]})");
  // With no tracks there is no last key to take a length from, and a looping clip is refused
  // without a length above 0, so it is written out.
  const auto looped = clipOf(R"({"length": 2, "loop": true, "tracks": []})");
  EXPECT_EQ(held.length, 2.5f);
  EXPECT_DOUBLE_EQ(held.clipTime(1), 1);
  EXPECT_DOUBLE_EQ(held.clipTime(7), 2.5);
  EXPECT_DOUBLE_EQ(held.clipTime(-1), 0);
  // 5 s is two full rounds of 2 s plus 1 s.
  EXPECT_DOUBLE_EQ(looped.clipTime(5), 1);
  EXPECT_DOUBLE_EQ(looped.clipTime(1.5), 1.5);
}

class AnimationClipApplyTest : public EngineFixture {};

// A switch is written when its key is reached, once: the game may switch the object in between
// and keeps its choice until the next key (or the same key after a loop).
TEST_F(AnimationClipApplyTest, SwitchesAreWrittenWhenTheirKeyIsReached) {
  // Both targets start switched off, so finding either one on later proves that the clip wrote it.
  run(R"({"objects": [{"name": "Sign", "children": [{"name": "Lamp", "active": false},
      {"name": "Shot", "components": [{"type": "Camera", "enabled": false}]}]}]})");
  SceneObject& sign = at("/Sign");
  SceneObject& lamp = at("/Sign/Lamp");
  Camera& shot = *at("/Sign/Shot").get<Camera>();
  AnimationClip clip;
  // Passing the sign as owner lets the paths be resolved below it: "Lamp" by name, and "1" by
  // position among the children counted from 0, which is Shot.
  ASSERT_EQ(AnimationClip::read(clip, nlohmann::json::parse(R"({"length": 3, "loop": true,
      "tracks": [{"path": "Lamp", "property": "active", "keys": [[0, true], [1, false], [2, true]]},
                 {"path": "1", "property": "camera", "keys": [[0.5, true]]}]})"),
                                &sign),
            "");
  // The cursor carries what was already written from one apply to the next, so the same one must
  // go into every call of this playback.
  AnimationClip::Cursor cursor;
  clip.apply(sign, 0, cursor);
  EXPECT_TRUE(lamp.activeSelf());
  EXPECT_FALSE(shot.enabled()) << "its only key is not reached yet";
  lamp.setActive(false);  // the game switches it off
  clip.apply(sign, 0.6, cursor);
  EXPECT_FALSE(lamp.activeSelf()) << "key 0 was written already";
  EXPECT_TRUE(shot.enabled());
  // The step from 0.6 to 2.2 passes two lamp keys, off at 1 and on at 2; the later one decides the
  // result.
  clip.apply(sign, 2.2, cursor);
  EXPECT_TRUE(lamp.activeSelf());
  lamp.setActive(false);
  // apply takes clip time, so the caller wraps play time first: 3.1 in a clip of length 3 becomes
  // about 0.1. That is earlier than the 2.2 before it, and key 0 counts as reached anew.
  clip.apply(sign, clip.clipTime(3.1), cursor);  // the loop comes round to key 0
  EXPECT_TRUE(lamp.activeSelf());
}

class AnimationClipLoadTest : public EngineFixture {};

// Faults of clips and controllers: one line naming file, object and field, and no scene.
TEST_F(AnimationClipLoadTest, FaultsAreOneLineNamingObjectAndField) {
  // /Lift carrying an Animator whose states are STATES, over /Lift/Deck (with a Camera).
  auto lift = [](const std::string& states) {
    // The states text is pasted in unquoted, so it must be a complete JSON array. Deck carries a
    // Camera and Rail does not, which the camera track case relies on.
    return R"({"objects": [{"name": "Lift", "components": [{"type": "Animator", "states": )" +
           states +
           R"(}], "children": [{"name": "Deck", "components": [{"type": "Camera"}]},
               {"name": "Rail"}]}]})";
  };
  // One state "Up" whose clip has the one track TRACK.
  auto track = [&](const std::string& t) {
    return lift(R"([{"name": "Up", "clip": {"tracks": [)" + t + "]}}]");
  };
  // Elements count from 0, and this prefix fits only faults in the first track of the first state;
  // other cases spell out their whole message. The local name hides the fixture's at() for the
  // rest of this test.
  const std::string at = "bad.json: /Lift: Animator.states: element 0: clip: tracks: element 0: ";
  struct Case {
    const char* name;
    // A whole scene with a single fault, since a second one could change which message comes out.
    std::string text;
    std::string error;
  } cases[] = {
      {"unknown property",
       track(R"({"path": "Deck", "property": "scale", "keys": [[0, 1, 1, 1]]})"),
       at + "property: expected \"position\", \"rotation\", \"active\" or \"camera\""},
      {"track without a path", track(R"({"property": "position", "keys": [[0, 1, 1, 1]]})"),
       at + "every track needs a \"path\" (\"\" for the animated object)"},
      {"path outside the subtree",
       track(R"({"path": "Hook", "property": "position", "keys": [[0, 1, 1, 1]]})"),
       at + "path: \"Hook\" does not resolve to an object under /Lift"},
      {"absolute path",
       track(R"({"path": "/Lift", "property": "position", "keys": [[0, 1, 1, 1]]})"),
       at + "path: \"/Lift\" is relative to the animated object: leave out the leading /"},
      {"path climbing out",
       track(R"({"path": "Deck/..", "property": "position", "keys": [[0, 1, 1, 1]]})"),
       at + "path: \"Deck/..\" must name objects under the animated object, part by part"},
      {"key times not increasing",
       track(R"({"path": "Deck", "property": "position", "keys": [[0, 0, 0, 0], [2, 1, 1, 1],
           [1.5, 0, 0, 0]]})"),
       at + "keys: element 2: key times must increase (1.5 after 2)"},
      {"negative key time",
       track(R"({"path": "Deck", "property": "position", "keys": [[-1, 0, 0, 0]]})"),
       at + "keys: element 0: time: a time may not be negative"},
      {"position key of two numbers",
       track(R"({"path": "Deck", "property": "position", "keys": [[0, 1, 1]]})"),
       at + "keys: element 0: expected [seconds, x, y, z]"},
      {"switch key with a number",
       track(R"({"path": "Rail", "property": "active", "keys": [[0, 1]]})"),
       at + "keys: element 0: expected [seconds, true or false]"},
      {"no keys", track(R"({"path": "Deck", "property": "rotation", "keys": []})"),
       at + "keys: expected an array of one key or more"},
      {"eased switch", track(R"({"path": "Rail", "property": "active", "interpolation": "smooth",
           "keys": [[0, true]]})"),
       at + "interpolation: switches always step from key to key"},
      {"active track on the animated object itself",
       track(R"({"path": "", "property": "active", "keys": [[0, false]]})"),
       at + "path: an active track may not switch the animated object itself (it would stop its "
            "own animation)"},
      {"camera track on an object without a camera",
       track(R"({"path": "Rail", "property": "camera", "keys": [[0, true]]})"),
       at + "path: /Lift/Rail carries no Camera for a camera track"},
      {"unknown track key",
       track(R"({"path": "Deck", "property": "position", "keys": [[0, 0, 0, 0]], "ease": 1})"),
       at + "unknown key \"ease\" (a track has path, property, interpolation, keys, comment)"},
      {"looping clip without a length",
       lift(R"([{"name": "Spin", "clip": {"loop": true, "tracks": []}}])"),
       "bad.json: /Lift: Animator.states: element 0: clip: length: a looping clip needs a length "
       "above 0"},
      {"transition to an unknown state",
       lift(R"([{"name": "Down", "next": [{"to": "Up", "when": "raise"}]}])"),
       "bad.json: /Lift: Animator.states: element 0: next: element 0: no state named \"Up\""},
      {"transition without a parameter", lift(R"([{"name": "Down", "next": [{"to": "Down"}]}])"),
       "bad.json: /Lift: Animator.states: element 0: next: element 0: a transition needs "
       "\"when\", the parameter it waits for"},
      {"two states of one name", lift(R"([{"name": "Down"}, {"name": "Down"}])"),
       "bad.json: /Lift: Animator.states: element 1: a second state named \"Down\""},
      {"state without a name", lift(R"([{"clip": {"tracks": []}}])"),
       "bad.json: /Lift: Animator.states: element 0: every state needs a non-empty \"name\""},
      {"timeline with an unknown key",
       R"({"objects": [{"name": "Director", "components": [{"type": "CutscenePlayer",
           "timeline": {"tracks": [], "speed": 2}}]}]})",
       "bad.json: /Director: CutscenePlayer.timeline: unknown key \"speed\" (a clip has length, "
       "loop, tracks, comment)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The list compared against has exactly one entry, so an extra line fails a case just as a
    // missing or reworded one does.
    EXPECT_EQ(loadErrors(c.text), Steps{c.error});
  }
}

}  // namespace nh::enginetest
