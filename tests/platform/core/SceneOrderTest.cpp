#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/components/Camera.h"

namespace nh {
namespace {

using enginetest::EngineFixture;
using enginetest::Steps;
using Names = std::vector<std::string>;

class SceneOrder : public EngineFixture {
 protected:
  // The hook-kept list of active cameras, by object name.
  Names kept() {
    Names out;
    for (const Camera* c : engine->active<Camera>()) out.push_back(c->object()->name());
    return out;
  }
  // The same found the slow way: a walk of the active scene, then the survivors.
  Names walked() {
    Names out;
    const auto add = [&out](SceneObject& o) {
      for (const Camera* c : o.getAll<Camera>()) {
        if (c->isActiveAndEnabled()) out.push_back(o.name());
      }
    };
    if (engine->activeScene()) engine->activeScene()->forEachObject(add);
    engine->survivors().forEachObject(add);
    return out;
  }
};

// Every object carries a camera; B starts switched off, so it is activated after the others.
constexpr const char* kTree = R"({"objects": [
  {"name": "A", "components": [{"type": "Camera"}], "children": [
    {"name": "A1", "components": [{"type": "Camera"}]},
    {"name": "A2", "components": [{"type": "Camera"}]}]},
  {"name": "B", "active": false, "components": [{"type": "Camera"}]},
  {"name": "C", "components": [{"type": "Camera"}]}
]})";

// The list is read (and so sorted) before each change, so a change that failed to renumber the
// objects would leave it in the old order.
TEST_F(SceneOrder, KeptListsFollowEveryChangeOfTheTree) {
  struct Case {
    const char* what;
    std::function<void(Engine&, EngineFixture&)> change;
    Names expected;
  };
  const std::vector<Case> cases = {
      {"activated after the later ones, still in its place",
       [](Engine&, EngineFixture& f) { f.at("/B").setActive(true); },
       {"A", "A1", "A2", "B", "C"}},
      {"a root under another root, after its children",
       [](Engine&, EngineFixture& f) { f.at("/C").setParent(&f.at("/A")); },
       {"A", "A1", "A2", "C"}},
      {"a child made a root, last of the roots",
       [](Engine&, EngineFixture& f) { f.at("/A/A1").setParent(nullptr); },
       {"A", "A2", "C", "A1"}},
      {"a root moved first among the roots",
       [](Engine&, EngineFixture& f) { f.at("/C").setSiblingIndex(0); },
       {"C", "A", "A1", "A2"}},
      {"a child moved first among its siblings",
       [](Engine&, EngineFixture& f) { f.at("/A/A2").setSiblingIndex(0); },
       {"A", "A2", "A1", "C"}},
      {"an object made by code under a root, then moved first",
       [](Engine& e, EngineFixture& f) {
         SceneObject* n = e.createObject("N", &f.at("/A"));
         n->addComponent(e.registry().create("Camera"));
         n->setSiblingIndex(0);
       },
       {"A", "N", "A1", "A2", "C"}},
      {"a root kept across loads comes after the scene's objects",
       [](Engine&, EngineFixture& f) { f.at("/A").surviveSceneLoads(); },
       {"C", "A", "A1", "A2"}},
      {"a destroyed object leaves the others in order",
       [](Engine& e, EngineFixture& f) {
         f.at("/A/A1").destroy();
         e.flush();
       },
       {"A", "A2", "C"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    run(kTree);
    ASSERT_EQ(kept(), (Names{"A", "A1", "A2", "C"}));
    c.change(*engine, *this);
    EXPECT_EQ(kept(), c.expected);
    EXPECT_EQ(walked(), c.expected);
  }
}

// A new scene renumbers: its objects come first, a survivor after them, whatever the survivor's
// number was in the old scene.
TEST_F(SceneOrder, ANewSceneComesBeforeTheSurvivors) {
  run(kTree);
  at("/C").surviveSceneLoads();
  // Loaded ahead, then asked about while the old scene still runs, then started.
  SceneLoader loader(*engine);
  auto next = loader.loadText(R"({"objects": [
                      {"name": "X", "active": false, "components": [{"type": "Camera"}]},
                      {"name": "Y", "components": [{"type": "Camera"}]}]})",
                              "next.json", "Next", -1);
  ASSERT_TRUE(next.scene);
  ASSERT_EQ(kept(), (Names{"A", "A1", "A2", "C"}));
  engine->runScene(std::move(next.scene));
  at("/X").setActive(true);  // joins the list after Y
  EXPECT_EQ(kept(), (Names{"X", "Y", "C"}));
  EXPECT_TRUE(engine->sceneOrderLess(at("/Y"), at("/C")));
  EXPECT_FALSE(engine->sceneOrderLess(at("/C"), at("/X")));
}

// The active list holds what is enabled on active objects; the live list everything not yet
// destroyed. A list first asked for in the middle of a run starts with what is already there.
TEST_F(SceneOrder, ActiveAndLiveListsFollowTheHooks) {
  run(kTree);
  const auto live = [this] {
    Names out;
    for (const Camera* c : engine->live<Camera>()) out.push_back(c->object()->name());
    return out;
  };
  EXPECT_EQ(live(), (Names{"A", "A1", "A2", "B", "C"}));  // B inactive, still live
  at("/A/A1").get<Camera>()->setEnabled(false);
  at("/A").setActive(false);
  EXPECT_EQ(kept(), Names{"C"});
  EXPECT_EQ(live(), (Names{"A", "A1", "A2", "B", "C"}));
  at("/A").setActive(true);
  EXPECT_EQ(kept(), (Names{"A", "A2", "C"}));  // A1 stays disabled
  at("/C").destroy();
  EXPECT_EQ(kept(), (Names{"A", "A2", "C"})) << "queued, not yet destroyed";
  engine->flush();
  EXPECT_EQ(kept(), (Names{"A", "A2"}));
  EXPECT_EQ(live(), (Names{"A", "A1", "A2", "B"}));
  run(R"({"objects": [{"name": "Empty"}]})");
  EXPECT_EQ(kept(), Names{});
  EXPECT_EQ(live(), Names{});
}

// A new parent carries the object's activity and its behaviours' step order with it.
TEST_F(SceneOrder, ANewParentMovesActivityAndStepOrder) {
  run(R"({"objects": [
    {"name": "P", "components": [{"type": "Probe", "logFrames": true}]},
    {"name": "Off", "active": false},
    {"name": "Q", "components": [{"type": "Probe", "logFrames": true}]}
  ]})");
  steps();
  frames(1);
  EXPECT_EQ(steps(), (Steps{"P.frame", "Q.frame", "P.late", "Q.late"}));

  ASSERT_TRUE(at("/Q").setParent(&at("/Off")));
  EXPECT_EQ(steps(), Steps{"Q.disable"});
  ASSERT_TRUE(at("/Off/Q").setParent(nullptr));
  EXPECT_EQ(steps(), Steps{"Q.enable"});
  at("/Q").setSiblingIndex(0);
  frames(1);
  EXPECT_EQ(steps(), (Steps{"Q.physics", "P.physics", "Q.frame", "P.frame", "Q.late", "P.late"}));
}

// What setParent refuses leaves the tree as it was.
TEST_F(SceneOrder, SetParentRefusesLoopsOtherScenesAndTheDestroyed) {
  run(kTree);
  at("/C").surviveSceneLoads();
  struct Case {
    const char* what;
    const char* object;
    const char* parent;
  };
  const std::vector<Case> cases = {
      {"under itself", "/A", "/A"},
      {"under its own child", "/A", "/A/A1"},
      {"under an object of another scene (a survivor)", "/A/A2", "/C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject& o = at(c.object);
    const std::string path = o.path();
    EXPECT_FALSE(o.setParent(&at(c.parent)));
    EXPECT_EQ(o.path(), path);
  }
  SceneObject& gone = at("/A/A1");
  gone.destroy();
  EXPECT_FALSE(gone.setParent(nullptr)) << "queued for destruction";
  EXPECT_EQ(kept(), (Names{"A", "A1", "A2", "C"}));
}

}  // namespace
}  // namespace nh
