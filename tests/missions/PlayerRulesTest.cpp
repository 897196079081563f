// The truck's driving-rule checks: school prompts, the traffic-signal cutscene, "DL" zones,
// traffic cars and walkers, the tunnel camera.
#include "MissionFixture.h"

namespace nh {
namespace {

// Drives the truck through prompt volumes, a signal cutscene, marked zones, traffic and a tunnel,
// and checks what each entry and exit changes. Each test puts a volume or object into the
// fixture's scene, delivers the trigger events by hand and reads the result from scene objects,
// components and the engine log. Timed effects go through expectCourse, whose clock only moves
// forward, so its rows must stand in rising time and immediate effects must be asserted before it
// is called.
class PlayerRulesTest : public MissionFixture {};

TEST_F(PlayerRulesTest, IndicatorAndStopPromptsDependOnTheLesson) {
  struct Case {
    const char* tag;
    int lesson;
    const char* voice;  // the one voice that plays, or nullptr
    int hint;           // asset shown, or -1
    bool stopSign;      // Assets[52]'s animation enabled
  } cases[] = {
      {"Leftindi", 0, "turn_left", -1, false},  // the long prompt
      {"Leftindi", 1, nullptr, 49, false},      // a hint and no voice
      {"Leftindi", 2, "tl", -1, false},         // short prompts in lessons 2 to 4
      {"Leftindi", 3, "tl", -1, false},
      {"Leftindi", 4, "tl", -1, false},
      {"Leftindi", 5, "turn_left", -1, false},  // later lessons as lesson 0
      {"Righttindi", 0, "turn_right", -1, false},
      {"Righttindi", 1, nullptr, 48, false},
      {"Righttindi", 2, "tr", -1, false},
      {"Righttindi", 4, "tr", -1, false},
      {"Righttindi", 6, "turn_right", -1, false},
      {"Stop", 0, nullptr, -1, false},  // nothing in lesson 0
      {"Stop", 1, "stopp", -1, true},
      {"Stop", 2, "good_Job", -1, false},
      {"Stop", 3, nullptr, -1, false},  // nothing in lesson 3
      {"Stop", 4, "stopp00", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " in lesson " + std::to_string(c.lesson));
    // A fresh scene per row keeps a hint or the stop animation switched on by one row from showing
    // up in the next.
    rebuild(0, c.lesson);
    SceneObject& v = volume(c.tag);
    for (int pass = 0; pass < 2; ++pass) {  // the volume stays and acts on every entry
      enter(v);
      // Taking the lines removes them from the log, so the second pass counts only the voice of
      // its own entry.
      const auto played = engine->events().take("audio-play");
      if (c.voice) {
        ASSERT_EQ(played.size(), 1u);
        EXPECT_NE(played[0].find(std::string("/Voices/") + c.voice + " "), std::string::npos);
      } else {
        EXPECT_TRUE(played.empty());
      }
      leave(v);
    }
    // With hint -1 both assets must be hidden; for "Leftindi" in lesson 1, 49 must be shown and 48
    // must not.
    for (int hint : {48, 49}) EXPECT_EQ(on(asset(hint)), hint == c.hint);
    EXPECT_EQ(enabled<Animator>(asset(52)), c.stopSign);
    EXPECT_FALSE(v.destroyed());
  }
}

TEST_F(PlayerRulesTest, TrafficSignalCutsceneRunsItsCourse) {
  SceneObject& v = volume("TrafficSignal");
  const double t0 = now();
  enter(v);
  EXPECT_FLOAT_EQ(body->drag, 8);
  EXPECT_TRUE(on(panel(0)));
  EXPECT_FALSE(on(asset(11)));
  EXPECT_FALSE(v.activeSelf());
  expectCourse(
      t0, {
              {2, "cutscene on",
               [&] {
                 // Just before 2 s the whole conjunction must be false, and one part is enough for
                 // that. The overlay raised at the entry is such a part, so this row does not
                 // prove that the other parts change at 2 s.
                 return !on(panel(0)) && on(asset(50)) && !on(asset(46)) &&
                        enabled<Animator>(asset(51)) && game->director[2]->enabled() &&
                        !on(game->brexcam);
               }},
              {16, "Assets[47]", [&] { return on(asset(47)); }},
              {18, "brake off, overlay on",
               [&] { return body->drag == 0.01f && on(asset(11)) && on(panel(0)); }},
              {19, "chase rig back",
               [&] { return on(game->brexcam) && !on(game->m3_CutScenes[1]) && !on(asset(50)); }},
              {20, "overlay gone", [&] { return !on(panel(0)) && on(asset(11)); }},
              {21, "go", [&] { return plays("go") == 1; }},
          });
}

TEST_F(PlayerRulesTest, DlZoneBlinksWhileInsideAndEndsTwoSecondsAfterLeaving) {
  SceneObject& zone = dlZone();
  // The fixture builds this object hidden; unless it is shown first, the later check that it is
  // hidden would hold without the truck doing anything.
  game->addition->setActive(true);
  const double t0 = now();
  enter(zone);
  EXPECT_TRUE(enabled<MeshRenderer>(zone.child(0)));
  EXPECT_TRUE(enabled<MeshRenderer>(&zone));
  EXPECT_TRUE(on(game->deeduction));
  EXPECT_TRUE(on(asset(53)));
  expectCourse(t0, {
                       {2, "warning off", [&] { return !on(asset(53)); }},
                       {4, "warning on again", [&] { return on(asset(53)); }},
                   });
  advanceTo(t0 + 5);
  const double left = now();
  leave(zone);
  expectCourse(left, {{2, "zone over", [&] {
                         // plays() takes every voice line out of the log, so it stands behind the
                         // renderer checks: while those still fail, short-circuiting leaves the
                         // "good_Job" line to be counted.
                         return !enabled<MeshRenderer>(zone.child(0)) &&
                                !enabled<MeshRenderer>(&zone) && !on(asset(53)) &&
                                plays("good_Job") == 1 && !on(game->addition);
                       }}});
  // This is 13 s after the entry. A warning that kept its rhythm, on at 0, off at 2, on at 4,
  // would be on from 12 to 14 s, so finding it off shows that the blink has ended.
  advanceTo(left + 8);
  EXPECT_FALSE(on(asset(53)));  // the blink ended with the stop all
  EXPECT_TRUE(on(game->deeduction));
  EXPECT_EQ(player->runningSequences(), 0);
}

TEST_F(PlayerRulesTest, TrafficCarFreezesWhileTouchingTheTruck) {
  enum class BodyOn { Car, Parent, Grandparent };
  struct Case {
    const char* what;
    BodyOn where;
  } cases[] = {
      {"body on the car", BodyOn::Car},
      {"body on the parent", BodyOn::Parent},
      {"body on the grandparent only", BodyOn::Grandparent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* grand = engine->createObject("Traffic");
    SceneObject* parent = engine->createObject("Lane", grand);
    // The grandparent has a body in every row, so the first two rows also show that a nearer body
    // is preferred.
    Rigidbody* far = add<Rigidbody>(grand, "Rigidbody");
    Rigidbody* near = c.where == BodyOn::Parent ? add<Rigidbody>(parent, "Rigidbody") : nullptr;
    SceneObject* car = engine->createObject("Car", parent);
    car->setTag("Car");
    add<BoxCollider>(car, "BoxCollider");
    Rigidbody* own = c.where == BodyOn::Car ? add<Rigidbody>(car, "Rigidbody") : nullptr;
    Rigidbody* expected = own ? own : near ? near : far;
    engine->triggerEnter(*car, *truck);
    EXPECT_TRUE(expected->isKinematic);
    // Bodies a row did not create are null and skipped; in the car row only the grandparent's is
    // left to compare.
    for (Rigidbody* other : {own, near, far}) {
      if (other && other != expected) {
        EXPECT_FALSE(other->isKinematic) << "not the nearest";
      }
    }
    engine->triggerExit(*car, *truck);
    EXPECT_FALSE(expected->isKinematic);
  }
}

TEST_F(PlayerRulesTest, WalkerHaltsNearTheTruckAndWalksOnFiveSecondsAfterItLeaves) {
  SceneObject& w = walker();
  // The audio source works opposite to the other two: it is off while the walker moves and on
  // while it is halted.
  auto halted = [&] {
    return !enabled<WaypointFollower>(&w) && !enabled<Animator>(w.child(0)) &&
           enabled<AudioSource>(&w);
  };
  enter(w);
  advance(0.1);  // stays arrive with the physics steps
  EXPECT_TRUE(halted());
  const double t0 = now();
  leave(w);
  expectCourse(t0, {{5, "released", [&] {
                       return enabled<WaypointFollower>(&w) && enabled<Animator>(w.child(0)) &&
                              !enabled<AudioSource>(&w);
                     }}});
}

TEST_F(PlayerRulesTest, StopAllWithinTheFiveSecondsLeavesTheWalkerHalted) {
  SceneObject& w = walker();
  SceneObject& view = volume("L9_Cam_Midview");
  enter(w);
  advance(0.1);
  enter(view);  // its sequence stops all 3 s later
  advance(1);
  leave(w);
  // Counted from the walker's entry, the view is entered at 0.1 s and stops all at 3.1 s, while
  // the truck leaves at 1.1 s and the release would be due at 6.1 s. The check at 8.1 s is past
  // that, so a release that had survived would show.
  advance(7);
  EXPECT_FALSE(enabled<WaypointFollower>(&w));
  EXPECT_TRUE(enabled<AudioSource>(&w));
}

TEST_F(PlayerRulesTest, TunnelPullsTheChaseCameraInAndLeavingRestoresIt) {
  SceneObject& tunnel = volume("Tunnel0");
  // Both starting values differ from the tunnel's 1.5 and 7 and from the 6 and 14 expected after
  // it, so neither check can pass on an untouched camera.
  chase->height = 9;
  chase->distance = 20;
  enter(tunnel);
  advance(0.1);
  EXPECT_FLOAT_EQ(chase->height, 1.5f);
  EXPECT_FLOAT_EQ(chase->distance, 7);
  chase->distance = 30;  // whatever the camera had
  leave(tunnel);
  // Leaving sets fixed values and does not bring back the 9 and 20 from before the entry. No time
  // passes after the exit, so the exit event itself must set them.
  EXPECT_FLOAT_EQ(chase->height, 6);
  EXPECT_FLOAT_EQ(chase->distance, 14);
}

}  // namespace
}  // namespace nh
