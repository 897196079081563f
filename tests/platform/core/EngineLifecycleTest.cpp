#include <functional>

#include "platform/EngineFixture.h"

namespace nh::enginetest {

using EngineLifecycle = EngineFixture;

namespace {

// A, A/B, an inactive C, D whose probe is disabled, E.
constexpr std::string_view kFive = R"({"objects": [
  {"name": "A", "components": [{"type": "Probe"}],
   "children": [{"name": "B", "components": [{"type": "Probe"}]}]},
  {"name": "C", "active": false, "components": [{"type": "Probe", "logFrames": true}]},
  {"name": "D", "components": [{"type": "Probe", "enabled": false}]},
  {"name": "E", "components": [{"type": "Probe"}]}]})";

}  // namespace

// Every wake before any start, at load and for objects activated later; a disabled behaviour
// wakes but neither enables nor starts until it is enabled.
TEST_F(EngineLifecycle, WakeRunsBeforeStart) {
  struct Case {
    const char* name;
    Probe::Hooks hooks;                          // planted before the load
    std::function<void(EngineLifecycle&)> then;  // after the load (steps cleared first)
    Steps atLoad;
    Steps afterThen;
  } cases[] = {
      {"at load: wakes (each with its enable) in scene order, then the starts; the inactive C "
       "gets nothing, the disabled D only its wake",
       {},
       nullptr,
       {"A.wake", "A.enable", "B.wake", "B.enable", "D.wake", "E.wake", "E.enable", "A.start",
        "B.start", "E.start"},
       {}},
      {"a wake that activates C wakes it at once; C's start still waits for every wake",
       {{"A.wake", [](Probe& p) { p.object()->scene()->find("/C")->setActive(true); }}},
       nullptr,
       {"A.wake", "C.wake", "C.enable", "A.enable", "B.wake", "B.enable", "D.wake", "E.wake",
        "E.enable", "C.start", "A.start", "B.start", "E.start"},
       {}},
      {"C activated between frames wakes at once and starts before its first frame step",
       {},
       [](EngineLifecycle& t) {
         t.at("/C").setActive(true);
         EXPECT_EQ(t.steps(), (Steps{"C.wake", "C.enable"}));
         t.frames(1);
       },
       {"A.wake", "A.enable", "B.wake", "B.enable", "D.wake", "E.wake", "E.enable", "A.start",
        "B.start", "E.start"},
       {"C.start", "C.frame", "C.late"}},
      {"C activated by a frame step wakes at once, starts after the frame steps, and has its "
       "first frame step in the next frame",
       {{"E.frame", [](Probe& p) { p.object()->scene()->find("/C")->setActive(true); }}},
       [](EngineLifecycle& t) { t.frames(2); },
       {"A.wake", "A.enable", "B.wake", "B.enable", "D.wake", "E.wake", "E.enable", "A.start",
        "B.start", "E.start"},
       // The second frame (game time 1/30 s) holds the first physics step, before its frames.
       {"C.wake", "C.enable", "C.start", "C.late", "C.physics", "C.frame", "C.late"}},
      {"the disabled D, enabled later, gets its enable at once and its start before the next "
       "frame; no second wake",
       {},
       [](EngineLifecycle& t) {
         t.probe("/D").setEnabled(true);
         EXPECT_EQ(t.steps(), (Steps{"D.enable"}));
         t.frames(1);
       },
       {"A.wake", "A.enable", "B.wake", "B.enable", "D.wake", "E.wake", "E.enable", "A.start",
        "B.start", "E.start"},
       {"D.start"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    hooks = c.hooks;
    run(kFive);
    EXPECT_EQ(steps(), c.atLoad);
    if (c.then) {
      c.then(*this);
      EXPECT_EQ(steps(), c.afterThen);
    }
  }
}

// Start runs once; enable and disable follow every activation change (children lose their steps
// before their parent, and get them back after it); a child that is itself inactive gets nothing.
TEST_F(EngineLifecycle, EnableAndDisableFollowActivation) {
  run(R"({"objects": [{"name": "P", "components": [{"type": "Probe"}], "children": [
    {"name": "K", "components": [{"type": "Probe"}]},
    {"name": "Q", "active": false, "components": [{"type": "Probe"}]}]}]})");
  steps();
  struct Case {
    const char* name;
    std::function<void(EngineLifecycle&)> act;
    Steps expected;
  } cases[] = {
      {"deactivating the parent: children first",
       [](auto& t) { t.at("/P").setActive(false); },
       {"K.disable", "P.disable"}},
      {"activating it again: parent first; no wake, no start",
       [](auto& t) {
         t.at("/P").setActive(true);
         t.frames(2);
       },
       {"P.enable", "K.enable"}},
      {"the inactive child, activated: its first wake and start",
       [](auto& t) {
         t.at("/P/Q").setActive(true);
         t.frames(1);
       },
       {"Q.wake", "Q.enable", "Q.start"}},
      {"disabling one behaviour: only its disable",
       [](auto& t) { t.probe("/P/K").setEnabled(false); },
       {"K.disable"}},
      {"deactivating the parent skips the disabled behaviour",
       [](auto& t) { t.at("/P").setActive(false); },
       {"Q.disable", "P.disable"}},
      {"setting the same flag again does nothing",
       [](auto& t) { t.at("/P").setActive(false); },
       {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.act(*this);
    EXPECT_EQ(steps(), c.expected);
  }
}

// A destroy takes effect at the end of the step: the rest of the step still sees the object (its
// own frame step included); then disable steps (children first), destroy steps (scene order).
TEST_F(EngineLifecycle, DestroyWaitsForTheEndOfTheStep) {
  bool foundAfterDestroy = false;
  hooks["A.frame"] = [&](Probe& p) {
    if (p.frames != 1) return;
    SceneObject* b = p.object()->scene()->find("/B");
    b->destroy();
    foundAfterDestroy = b->scene()->find("/B") == b && b->destroyed();
  };
  run(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
    {"name": "B", "components": [{"type": "Probe"}],
     "children": [{"name": "C", "components": [{"type": "Probe"}]}]}]})");
  Probe& b = probe("/B");
  steps();
  frames(1);
  EXPECT_TRUE(foundAfterDestroy);
  EXPECT_EQ(b.frames, 1) << "B's own frame step later in the same step still ran";
  EXPECT_EQ(b.lateFrames, 0) << "the end of the frame steps was the end of B";
  EXPECT_EQ(steps(), (Steps{"C.disable", "B.disable", "B.destroy", "C.destroy"}));
  EXPECT_EQ(engine->activeScene()->find("/B"), nullptr);
  frames(10);
  EXPECT_EQ(b.frames, 1);
}

// A duplicate that removes its own object in its wake never starts.
TEST_F(EngineLifecycle, AnObjectDestroyedInItsWakeNeverStarts) {
  hooks["B.wake"] = [](Probe& p) { p.object()->destroy(); };
  run(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
                      {"name": "B", "components": [{"type": "Probe"}]}]})");
  EXPECT_EQ(steps(), (Steps{"A.wake", "A.enable", "B.wake", "B.enable", "A.start", "B.disable",
                            "B.destroy"}));
}

// A load takes effect at the end of the step that asks for it: the rest of the step runs in the
// old scene; then the old scene ends (its delayed calls and sequences with it) and the new one
// wakes and starts.
TEST_F(EngineLifecycle, LoadWaitsForTheEndOfTheStep) {
  ASSERT_TRUE(engine->loadSceneNow(0));
  Probe& a = probe("/A");
  a.invoke("Ping", 5);
  a.startSequence("Steps");
  std::string sceneAfterRequest;
  bool bRanAfterRequest = false;
  hooks["A.frame"] = [&](Probe& p) {
    p.scenes().load("Second");
    sceneAfterRequest = p.scenes().activeName();
  };
  hooks["B.frame"] = [&](Probe&) { bRanAfterRequest = !sceneAfterRequest.empty(); };
  steps();
  engine->events().take();
  frames(1);
  EXPECT_EQ(sceneAfterRequest, "First");
  EXPECT_TRUE(bRanAfterRequest) << "B's frame step after the request still ran";
  EXPECT_EQ(steps(), (Steps{"A.disable", "B.disable", "A.destroy", "B.destroy", "N.wake",
                            "N.enable", "N.start"}));
  EXPECT_EQ(engine->events().take("scene-load"), (Steps{"scene-load Second"}));
  EXPECT_EQ(engine->scenes().activeName(), "Second");
  EXPECT_EQ(engine->scenes().activeBuildIndex(), 1);
  EXPECT_EQ(engine->liveSequences(), 0u);
  EXPECT_EQ(engine->pendingTimers(), 0u);
  advance(6);
  EXPECT_EQ(steps(), Steps{}) << "nothing of the old scene ran on";
}

// The start steps of a scene are a step too: a load or destroy they ask for happens right after.
TEST_F(EngineLifecycle, LoadAskedForByAStartFollowsIt) {
  hooks["A.start"] = [](Probe& p) { p.scenes().load("Second"); };
  ASSERT_TRUE(engine->loadSceneNow(0));
  EXPECT_EQ(engine->scenes().activeName(), "Second");
  EXPECT_EQ(engine->events().take("scene-load"), (Steps{"scene-load First", "scene-load Second"}));
}

// Objects marked to survive keep running across loads: no second wake or start, their delayed
// calls and sequences go on, and a start they still owe when the load comes is not lost.
TEST_F(EngineLifecycle, SurvivingObjectsCarryOnAcrossLoads) {
  hooks["A.wake"] = [](Probe& p) { p.object()->surviveSceneLoads(); };
  ASSERT_TRUE(engine->loadSceneNow(0));
  Probe& a = probe("/A");
  a.invoke("Ping", 2);
  a.startSequence("Steps");
  // In one step: the survivor's inactive child S is activated (its start is owed) and a load is
  // asked for.
  hooks["A.frame"] = [](Probe& p) {
    if (p.frames != 1) return;
    p.object()->findChild("S")->setActive(true);
    p.scenes().load("Second");
  };
  steps();
  frames(1);
  EXPECT_EQ(steps(), (Steps{"S.wake", "S.enable", "B.disable", "B.destroy", "N.wake", "N.enable",
                            "S.start", "N.start"}));
  EXPECT_EQ(&at("/A"), a.object());
  EXPECT_EQ(engine->survivors().find("/A"), a.object());
  advance(3);
  EXPECT_EQ(steps(), (Steps{"A.s1@1", "A.Ping@2", "A.s2@3"}));
  EXPECT_GT(probe("/A/S").frames, 0);
}

// Loading a scene that is not in the build list only logs an error line.
TEST_F(EngineLifecycle, LoadingAnUnknownSceneOnlyLogsAnError) {
  ASSERT_TRUE(engine->loadSceneNow(0));
  struct Case {
    const char* name;
    std::function<void(SceneManager&)> load;
    std::string error;
  } cases[] = {
      {"by name", [](SceneManager& s) { s.load("Nowhere"); },
       // the message names the build list the engine really read
       "error scene \"Nowhere\" is not in the build list; add it to " NH_TEST_DATA_DIR
       "/engine/build.json"},
      {"by index", [](SceneManager& s) { s.load(3); },
       "error scene index 3 is not in the build list (" NH_TEST_DATA_DIR "/engine/build.json)"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine->events().take();
    c.load(engine->scenes());
    frames(2);
    EXPECT_EQ(engine->events().take("error"), Steps{c.error});
    EXPECT_EQ(engine->events().take("scene-load"), Steps{});
    EXPECT_EQ(engine->scenes().activeName(), "First");
    EXPECT_EQ(probe("/A").frames, 2 * (&c - cases + 1));
  }
}

// The last steps of an ending scene may destroy or activate its objects: nothing wakes, nothing
// is touched after the scene's memory is gone (the address sanitizer watches this).
TEST_F(EngineLifecycle, LastStepsOfAnEndingSceneAreHarmless) {
  hooks["A.disable"] = [](Probe& p) {
    p.object()->findChild("S")->setActive(true);
    p.object()->scene()->find("/B")->destroy();
  };
  hooks["B.destroy"] = [](Probe& p) {
    p.invoke("Ping", 1);
    p.object()->scene()->find("/A")->destroy();
  };
  ASSERT_TRUE(engine->loadSceneNow(0));
  steps();
  ASSERT_TRUE(engine->loadSceneNow(1));
  EXPECT_EQ(steps(), (Steps{"A.disable", "B.disable", "A.destroy", "B.destroy", "N.wake",
                            "N.enable", "N.start"}));
  advance(2);
  EXPECT_EQ(steps(), Steps{});
  EXPECT_EQ(engine->pendingTimers(), 0u);
}

// Objects attached to a running scene (with behaviours already on them) wake as if activated.
TEST_F(EngineLifecycle, ObjectsAddedToARunningSceneJoinIt) {
  run(R"({"objects": [{"name": "A"}, {"name": "Off", "active": false}]})");
  struct Case {
    const char* name;
    const char* parent;
    Steps atAttach;
    Steps afterFrame;
  } cases[] = {
      {"under an active object: wake now, start before the next frame",
       "/A",
       {"Built.wake", "Built.enable"},
       {"Built.start"}},
      {"under an inactive object: nothing until it is activated", "/Off", {}, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto built = std::make_unique<SceneObject>(*engine, "Built");
    built->addComponent(engine->registry().create("Probe"));
    static_cast<Probe*>(built->components().back().get())->hooks = &hooks;
    at(c.parent).addChild(std::move(built));
    EXPECT_EQ(steps(), c.atAttach);
    frames(1);
    EXPECT_EQ(steps(), c.afterFrame);
  }
  at("/Off").setActive(true);
  frames(1);
  EXPECT_EQ(steps(), (Steps{"Built.wake", "Built.enable", "Built.start"}));
  EXPECT_NE(engine->findBehaviour<Probe>(), nullptr);
}

// A behaviour that asks to outlive its object keeps its memory (and what a static holds of it)
// after the object is destroyed or its scene ends; it gets no steps, and its delayed calls and
// sequences are over.
TEST_F(EngineLifecycle, BehavioursThatOutliveTheirObjects) {
  struct Case {
    const char* name;
    std::function<void(EngineLifecycle&)> end;
    Steps ending;
  } cases[] = {
      {"object destroyed",
       [](auto& t) {
         t.at("/K").destroy();
         t.frames(1);
       },
       {"K.disable", "K.destroy"}},
      {"scene ended",
       [](auto& t) { ASSERT_TRUE(t.engine->loadSceneNow(1)); },
       {"K.disable", "K.destroy", "N.wake", "N.enable", "N.start"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    run(R"({"objects": [{"name": "K", "components": [{"type": "Probe", "outlives": true}]}]})");
    Probe* k = &probe("/K");
    k->invoke("Ping", 1);
    k->startSequence("Steps");
    steps();
    c.end(*this);
    EXPECT_EQ(steps(), c.ending);
    EXPECT_EQ(k->object(), nullptr);
    EXPECT_FALSE(k->objectAlive());
    EXPECT_EQ(engine->liveSequences(), 0u);
    k->invoke("Ping", 0);
    k->startSequence("Steps");
    advance(4);
    EXPECT_EQ(steps(), Steps{});
    EXPECT_EQ(errors(), Steps{});
    EXPECT_EQ(k->frames, 0);
  }
}

}  // namespace nh::enginetest
