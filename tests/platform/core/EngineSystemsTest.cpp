#include <functional>
#include <stdexcept>

#include "backends/headless/HeadlessRenderer.h"
#include "platform/EngineFixture.h"
#include "platform/backend/EngineSystem.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Rigidbody.h"

namespace nh::enginetest {
namespace {

// An engine system that writes down every hook it gets: "added /Path Class" and so on.
class HookRecorder : public EngineSystem {
 public:
  explicit HookRecorder(std::vector<std::string>& log) : log_(log) {}
  void componentAdded(Component& c) override { note("added", c); }
  void componentActivated(Component& c) override { note("on", c); }
  void componentDeactivated(Component& c) override { note("off", c); }
  void componentDestroyed(Component& c) override { note("destroyed", c); }
  void sceneEnded(Scene& s) override { log_.push_back("ended " + s.name()); }

 private:
  void note(const char* what, Component& c) {
    log_.push_back(std::string(what) + " " + c.object()->path() + " " + c.className());
  }
  std::vector<std::string>& log_;
};

// A scene of a body with a collider under a holder, an inactive object and a disabled source.
constexpr const char* kScene = R"({"objects": [
    {"name": "Holder", "children": [
      {"name": "Truck", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]},
    {"name": "Off", "active": false, "components": [{"type": "Probe"}]},
    {"name": "Horn", "components": [{"type": "AudioSource", "enabled": false}]}]})";

class EngineSystems : public EngineFixture {
 public:
  EngineSystems() {
    configure = [this](EngineConfig& config) {
      config.systems.push_back(std::make_unique<HookRecorder>(hooks_));
    };
    restart();
  }
  // The engine's last hooks (its scenes ending) write to the log: it goes first.
  ~EngineSystems() override { engine.reset(); }
  std::vector<std::string> hooksSince() { return std::exchange(hooks_, {}); }

 private:
  std::vector<std::string> hooks_;
};

// A running scene's components are added, then those enabled on active objects are activated.
TEST_F(EngineSystems, ASceneStartAddsEveryComponentThenActivatesTheLiveOnes) {
  run(kScene);
  EXPECT_EQ(hooksSince(), (Steps{"added /Holder/Truck Rigidbody", "added /Holder/Truck BoxCollider",
                                 "added /Off Probe", "added /Horn AudioSource",
                                 "on /Holder/Truck Rigidbody", "on /Holder/Truck BoxCollider"}));
}

// Each change of a component's live state is one hook, in the order it happens.
TEST_F(EngineSystems, EveryChangeOfStateIsOneHook) {
  struct Case {
    const char* why;
    std::function<void(EngineSystems&)> act;
    Steps hooks;
  } cases[] = {
      {"a parent deactivated takes its children's components off",
       [](auto& f) { f.at("/Holder").setActive(false); },
       {"off /Holder/Truck Rigidbody", "off /Holder/Truck BoxCollider"}},
      {"deactivating twice says it once",
       [](auto& f) {
         f.at("/Holder").setActive(false);
         f.at("/Holder/Truck").setActive(false);
         f.at("/Holder").setActive(true);
       },
       {"off /Holder/Truck Rigidbody", "off /Holder/Truck BoxCollider"}},
      {"a disabled collider goes off, enabled again it comes on",
       [](auto& f) {
         f.at("/Holder/Truck").template get<Collider>()->setEnabled(false);
         f.at("/Holder/Truck").template get<Collider>()->setEnabled(true);
       },
       {"off /Holder/Truck BoxCollider", "on /Holder/Truck BoxCollider"}},
      {"an enabled source comes on",
       [](auto& f) { f.at("/Horn").template get<AudioSource>()->setEnabled(true); },
       {"on /Horn AudioSource"}},
      {"a behaviour comes on when its object does, next to its enable step",
       [](auto& f) { f.at("/Off").setActive(true); },
       {"on /Off Probe"}},
      {"a destroyed object's components go off, then are destroyed",
       [](auto& f) {
         f.at("/Holder").destroy();
         f.engine->flush();
       },
       {"off /Holder/Truck Rigidbody", "off /Holder/Truck BoxCollider",
        "destroyed /Holder/Truck Rigidbody", "destroyed /Holder/Truck BoxCollider"}},
      {"a component attached at run time is added and comes on",
       [](auto& f) { f.at("/Horn").addComponent(f.engine->registry().create("Rigidbody")); },
       {"added /Horn Rigidbody", "on /Horn Rigidbody"}},
      {"a scene end takes everything off, destroys it all, then ends the scene",
       [](auto& f) { f.engine->runScene(f.engine->makeScene("Next")); },
       {"off /Holder/Truck Rigidbody", "off /Holder/Truck BoxCollider",
        "destroyed /Holder/Truck Rigidbody", "destroyed /Holder/Truck BoxCollider",
        "destroyed /Off Probe", "destroyed /Horn AudioSource", "ended Test"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.why);
    restart();
    run(kScene);
    hooksSince();
    c.act(*this);
    EXPECT_EQ(hooksSince(), c.hooks);
  }
}

// A physics world whose overlaps the test sets: the engine's side of triggers, alone.
class ScriptedWorld : public PhysicsWorld {
 public:
  std::vector<ColliderPair> pairs;
  int steps = 0;
  void step(double) override { ++steps; }
  const std::vector<ColliderPair>& overlaps() const override { return pairs; }
  Vec3 velocity(const Rigidbody& b) const override { return b.velocity; }
  void setVelocity(Rigidbody& b, Vec3 v) override { b.velocity = v; }
  void teleport(SceneObject& o, Vec3 p, Quat r) override {
    o.setPosition(p);
    o.setRotation(r);
  }
};

class EngineWorldTriggers : public EngineFixture {
 public:
  EngineWorldTriggers() {
    configure = [this](EngineConfig& config) {
      auto w = std::make_unique<ScriptedWorld>();
      world = w.get();
      config.physics = std::move(w);
    };
    restart();
    // A volume with two trigger colliders, and a truck.
    run(R"({"objects": [
      {"name": "V", "components": [{"type": "BoxCollider", "isTrigger": true},
                                   {"type": "BoxCollider", "isTrigger": true}, {"type": "Probe"}]},
      {"name": "T", "components": [{"type": "BoxCollider"}, {"type": "Probe"}]}]})");
    steps();
  }
  Collider& volume(std::size_t i) { return *at("/V").getAll<Collider>()[i]; }
  Collider& truck() { return *at("/T").get<Collider>(); }
  void step() {
    engine->setFrameRate(50);
    frames(1);
  }
  ScriptedWorld* world = nullptr;
};

// What the world's overlaps gain is an enter, what they lose an exit; in between, stays.
TEST_F(EngineWorldTriggers, OverlapsGainedEnterAndLostExit) {
  world->pairs = {{&volume(0), &truck()}};
  step();
  EXPECT_EQ(steps(), (Steps{"V.enter T", "T.enter V"}));
  step();
  step();
  EXPECT_EQ(probe("/T").stays, 2);
  world->pairs.clear();
  step();
  EXPECT_EQ(steps(), (Steps{"V.exit T", "T.exit V"}));
  EXPECT_EQ(probe("/T").stays, 2);
  EXPECT_EQ(world->steps, 4);
}

// Contacts are collider pairs: a second collider of the same volume is a contact of its own.
TEST_F(EngineWorldTriggers, EachColliderPairIsItsOwnContact) {
  world->pairs = {{&volume(0), &truck()}};
  step();
  world->pairs.push_back({&volume(1), &truck()});
  step();
  EXPECT_EQ(steps(), (Steps{"V.enter T", "T.enter V", "V.enter T", "T.enter V"}));
  EXPECT_EQ(engine->contactCount(), 2u);
  world->pairs.erase(world->pairs.begin());
  step();
  EXPECT_EQ(steps(), (Steps{"V.exit T", "T.exit V"}));
  EXPECT_EQ(engine->contactCount(), 1u);
}

// The console's words and the world feed one table: a pair the console entered is not entered
// again by the world, and an exit the console delivered is not delivered again.
TEST_F(EngineWorldTriggers, ConsoleAndWorldShareTheContactTable) {
  engine->triggerEnter(at("/V"), at("/T"));
  steps();
  world->pairs = {{&volume(0), &truck()}};
  step();
  EXPECT_EQ(steps(), Steps{});
  EXPECT_EQ(engine->contactCount(), 1u);
  engine->triggerExit(at("/V"), at("/T"));
  EXPECT_EQ(steps(), (Steps{"V.exit T", "T.exit V"}));
  world->pairs.clear();
  step();
  EXPECT_EQ(steps(), Steps{});
}

// The frame's real time step is the caller's; physics keeps its fixed 0.02 s steps, and the
// renderer hears how far game time is between two of them.
TEST_F(EngineSystems, FramesTakeTheirTimeStepAndPhysicsKeepsItsOwn) {
  run(R"({"objects": [{"name": "P", "components": [{"type": "Probe"}]}]})");
  struct Case {
    const char* why;
    double dt;
    double unscaled;       // seconds of real time after the frame
    int physicsSteps;      // in all, so far
    double interpolation;  // of the picture
  } cases[] = {
      {"a frame of 50 ms holds two steps and is half way to the third", 0.05, 0.05, 2, 0.5},
      {"the next 50 ms: steps at 60, 80 and 100 ms", 0.05, 0.10, 5, 0.0},
      {"a negative time step counts as no time", -1, 0.10, 5, 0.0},
      {"so does one that is not a number", std::nan(""), 0.10, 5, 0.0},
      {"a slow frame of 1 s takes all fifty steps", 1, 1.10, 55, 0.0},
  };
  auto& renderer = dynamic_cast<HeadlessRenderer&>(engine->renderer());
  long long frames = 0;
  for (auto& c : cases) {
    SCOPED_TRACE(c.why);
    engine->runFrame(c.dt);
    ++frames;
    EXPECT_NEAR(engine->time().unscaledTime, c.unscaled, 1e-9);
    EXPECT_EQ(probe("/P").physicsSteps, c.physicsSteps);
    EXPECT_NEAR(renderer.lastFrame().interpolation, c.interpolation, 1e-6);
    EXPECT_EQ(renderer.framesRendered(), frames);
    EXPECT_EQ(renderer.lastFrame().scene, engine->activeScene());
  }
}

// The engine makes no backend of its own: a config without one is refused, naming what it lacks.
TEST(EngineBackends, AConfigWithoutABackendIsRefusedByName) {
  const std::vector<std::pair<void (*)(EngineConfig&), std::string>> cases = {
      {[](EngineConfig& c) { c.physics.reset(); }, "physics world"},
      {[](EngineConfig& c) { c.audio.reset(); }, "audio output"},
      {[](EngineConfig& c) { c.renderer.reset(); }, "renderer"},
      {[](EngineConfig& c) { c.input.reset(); }, "input source"},
  };
  for (const auto& [drop, name] : cases) {
    EngineConfig config = headlessConfig();
    drop(config);
    try {
      Engine engine(std::move(config));
      ADD_FAILURE() << "an engine without its " << name << " was made";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("no " + name), std::string::npos) << e.what();
    }
  }
  Engine complete(headlessConfig());
  EXPECT_EQ(complete.time().frameCount, 0);
}

// A renderer handed over to a running engine (a window opened late) hears of the live components
// first, gets the end-of-frame pictures from then on, and the one it replaced is given back, to
// take the pictures again when it is handed back; the engine takes no renderer that is null.
TEST_F(EngineSystems, ARendererSetLaterHearsOfTheLiveComponentsAndGetsThePictures) {
  run(kScene);
  class RecordingRenderer : public HeadlessRenderer {
   public:
    explicit RecordingRenderer(std::vector<std::string>& log) : hooks(log) {}
    void componentAdded(Component& c) override { hooks.componentAdded(c); }
    void componentActivated(Component& c) override { hooks.componentActivated(c); }
    HookRecorder hooks;
  };
  std::vector<std::string> seen;
  auto owned = std::make_unique<RecordingRenderer>(seen);
  RecordingRenderer* late = owned.get();
  Renderer* first = &engine->renderer();
  std::unique_ptr<Renderer> replaced = engine->setRenderer(std::move(owned));
  EXPECT_EQ(replaced.get(), first);
  EXPECT_EQ(seen, (Steps{"added /Holder/Truck Rigidbody", "on /Holder/Truck Rigidbody",
                         "added /Holder/Truck BoxCollider", "on /Holder/Truck BoxCollider",
                         "added /Off Probe", "added /Horn AudioSource"}));
  engine->runFrame();
  EXPECT_EQ(late->framesRendered(), 1);
  EXPECT_EQ(late->lastFrame().engine, engine.get());
  EXPECT_EQ(late->lastFrame().scene, engine->activeScene());

  // Hooks after the hand-over reach it like any system.
  seen.clear();
  run(R"({"objects": [{"name": "Lamp", "components": [{"type": "Probe"}]}]})", "Next");
  EXPECT_EQ(seen, (Steps{"added /Lamp Probe", "on /Lamp Probe"}));
  EXPECT_THROW(engine->setRenderer(nullptr), std::invalid_argument);
  EXPECT_EQ(&engine->renderer(), late);
  auto* headless = dynamic_cast<HeadlessRenderer*>(replaced.get());
  ASSERT_NE(headless, nullptr);
  const long long before = headless->framesRendered();
  EXPECT_EQ(engine->setRenderer(std::move(replaced)).get(), late);
  engine->runFrame();
  EXPECT_EQ(headless->framesRendered(), before + 1);
}

}  // namespace
}  // namespace nh::enginetest
