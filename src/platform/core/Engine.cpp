#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/backend/AudioOutput.h"
#include "platform/backend/InputSource.h"
#include "platform/backend/PhysicsWorld.h"
#include "platform/backend/Renderer.h"
#include "platform/components/Animator.h"
#include "platform/components/AudioListener.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Button.h"
#include "platform/components/Camera.h"
#include "platform/components/CapsuleCollider.h"
#include "platform/components/Collider.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/CutscenePlayer.h"
#include "platform/components/MeshCollider.h"
#include "platform/components/MeshRenderer.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/Route.h"
#include "platform/components/SphereCollider.h"
#include "platform/components/SpriteRenderer.h"
#include "platform/components/TerrainCollider.h"
#include "platform/components/Text.h"
#include "platform/components/WheelSet.h"
#include "platform/core/SceneLoader.h"
#include "platform/kits/AdSdk.h"
#include "platform/kits/CarMover.h"
#include "platform/kits/ChaseCamera.h"
#include "platform/kits/SimulatedAdNetwork.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/VehicleKit.h"
#include "platform/kits/WaypointFollower.h"
#include "platform/services/Device.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/services/PlayerSettings.h"

namespace nh {

namespace {
// Game-time comparisons allow for the rounding of summed frame times (seconds).
constexpr double kTimeEpsilon = 1e-6;
// A scene whose start step loads another scene at once is followed this many times per step.
constexpr int kMaxLoadsPerStep = 8;

void registerEngineClasses(Registry& r) {
  r.add<Camera>("Camera");
  r.add<AudioListener>("AudioListener");
  r.add<AudioSource>("AudioSource");
  r.add<Animator>("Animator");
  r.add<CutscenePlayer>("CutscenePlayer");
  r.add<SpriteRenderer>("SpriteRenderer");
  r.add<MeshRenderer>("MeshRenderer");
  r.add<BoxCollider>("BoxCollider");
  r.add<SphereCollider>("SphereCollider");
  r.add<CapsuleCollider>("CapsuleCollider");
  r.add<MeshCollider>("MeshCollider");
  r.add<TerrainCollider>("TerrainCollider");
  r.add<WheelSet>("WheelSet");
  r.add<Rigidbody>("Rigidbody");
  r.add<ConfigurableJoint>("ConfigurableJoint");
  r.add<Text>("Text");
  r.add<Button>("Button");
  r.add<WaypointFollower>("WaypointFollower");
  r.add<Route>("Route");
  r.add<VehicleController>("VehicleController");
  r.add<ChaseCamera>("ChaseCamera");
  r.add<CarMover>("CarMover");
}

// A backend of the config, which the engine cannot run without.
template <class T>
std::unique_ptr<T> required(std::unique_ptr<T> backend, const char* what) {
  if (!backend) {
    throw std::invalid_argument(std::string("the engine was given no ") + what +
                                " (headlessConfig() gives the headless one)");
  }
  return backend;
}
}  // namespace

Engine::Engine(EngineConfig config)
    : headless_(config.headless),
      parsedScenes_(std::move(config.parsedScenes)),
      physics_(required(std::move(config.physics), "physics world")),
      audio_(required(std::move(config.audio), "audio output")),
      renderer_(required(std::move(config.renderer), "renderer")),
      inputSource_(required(std::move(config.input), "input source")),
      extraSystems_(std::move(config.systems)),
      vehicles_(std::make_unique<VehicleKit>(events_)),
      device_(std::make_unique<Device>(
          events_, config.headless ? Device::Mode::Headless : Device::Mode::Windowed)),
      prefs_(config.prefs ? std::move(config.prefs) : std::make_unique<MemoryPreferenceStore>()),
      ads_(config.ads ? std::move(config.ads) : std::make_shared<SimulatedAdNetwork>()),
      scenes_(*this),
      survivors_(std::make_unique<Scene>(*this, "survivors", -1)) {
  survivors_->running_ = true;
  if (config.settings) {
    settings_ = config.settings;
  } else {
    ownSettings_ = std::make_unique<PlayerSettings>();
    settings_ = ownSettings_.get();
  }
  // The player's quality level holds over the game's own switches, and changes with the settings.
  const auto applyQuality = [this](const Settings& s) {
    device_->setPlayerQualityLevel(s.quality == Settings::kQualityAuto ? std::nullopt
                                                                       : std::optional(s.quality));
  };
  applyQuality(settings_->values());
  settingsListener_ = settings_->addListener(applyQuality);
  ads_->attach(events_, [this] { return time_.unscaledTime; });
  systems_ = {physics_.get(), audio_.get(), renderer_.get()};
  for (auto& s : extraSystems_) {
    if (s) systems_.push_back(s.get());
  }
  // Only headless runs and tests read the event log; a windowed run keeps none of it.
  events_.setRecording(headless_);
  registerEngineClasses(registry_);
  if (config.registerClasses) config.registerClasses(registry_);
  // Class-level values start as in a fresh process.
  registry_.resetStatics();
  events_.setEchoErrors(config.echoErrors);
  if (!config.scenesDir.empty()) {
    scenes_.setScenesDir(config.scenesDir);
    std::string error;
    if (!scenes_.loadBuildList(config.scenesDir, error)) events_.error(error);
  }
}

Engine::~Engine() {
  settings_->removeListener(settingsListener_);
  if (active_) endScene(*active_);
  endScene(*survivors_);
  active_.reset();
  survivors_.reset();
  sequences_.destroyAll();
  registry_.resetStatics();
}

AdSdk& Engine::ads() {
  return *ads_;
}

// --- frames ----------------------------------------------------------------------------------

template <class F>
void Engine::forEachStepped(F&& step) {
  // The list is rebuilt if something came or went, then copied, so behaviours added during a pass
  // wait for the next one. All passes share stepList_, so they must not nest.
  purgeBehaviourList();
  stepList_.assign(behaviours_.begin(), behaviours_.end());
  for (Behaviour* b : stepList_) {
    // Nothing is freed during a step (destroys and loads wait for flush), so the snapshot's
    // pointers stay valid; a behaviour ended earlier in this step has id 0.
    if (b->id_ != 0 && b->started_ && b->isActiveAndEnabled()) step(*b);
  }
}

void Engine::runFrame(double dt) {
  if (!(dt > 0) || !std::isfinite(dt)) dt = 0;
  inputSource_->poll(input_, dt);
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  runPendingStarts();
  flush();

  // The frame's game time is fixed by the scale at its beginning; a scale set during the frame
  // holds the remaining physics steps of this frame and the whole of the next one.
  const double scale = time_.timeScale;
  const double target = time_.time + dt * scale;
  while (time_.timeScale > 0 && time_.fixedTime + time_.fixedDeltaTime <= target + kTimeEpsilon) {
    time_.fixedTime += time_.fixedDeltaTime;
    time_.time = time_.fixedTime;
    time_.deltaTime = time_.fixedDeltaTime;
    physicsStep();
    flush();
    runPendingStarts();
    flush();
  }
  time_.time = std::max(time_.time, target);
  time_.deltaTime = dt * scale;

  forEachStepped([](Behaviour& b) { b.frame(); });
  flush();
  fireTimers();
  runPendingStarts();
  flush();
  forEachStepped([](Behaviour& b) { b.lateFrame(); });
  flush();
  audio_->update(vehicleSound());
  renderer_->render(picture());
  input_.beginFrame();
  ++time_.frameCount;
}

VehicleSound Engine::vehicleSound() {
  VehicleSound s;
  VehicleController* truck = vehicles_->current();
  if (!truck || !truck->isActiveAndEnabled()) return s;
  s.id = truck;
  s.engineRunning = truck->engineRunning();
  s.speedKmh = truck->speedKmh();
  s.throttle = std::max(0.0f, input_.axis("Vertical"));
  s.indicating = truck->indicator() != Indicator::Off;
  const Rigidbody* body = truck->object()->get<Rigidbody>();
  if (body && physics_->reportsImpacts()) s.impactSpeed = physics_->impactSpeed(*body);
  return s;
}

RenderFrame Engine::picture() {
  RenderFrame p;
  p.engine = this;
  p.scene = active_.get();
  p.survivors = survivors_.get();
  // The share of a fixed step that game time has moved past the last one: time 0.05 after a step
  // at 0.04, with steps of 0.02, gives 0.5. The clamp matters when a scale of 0 held physics back
  // by more than a step.
  p.interpolation = std::clamp((time_.time - time_.fixedTime) / time_.fixedDeltaTime, 0.0, 1.0);
  p.unscaledTime = time_.unscaledTime;
  p.frameCount = time_.frameCount;
  return p;
}

std::unique_ptr<Renderer> Engine::setRenderer(std::unique_ptr<Renderer> renderer) {
  std::unique_ptr<Renderer> next = required(std::move(renderer), "renderer");
  std::replace(systems_.begin(), systems_.end(), static_cast<EngineSystem*>(renderer_.get()),
               static_cast<EngineSystem*>(next.get()));
  std::swap(renderer_, next);
  // The new renderer hears of what is already live, as if it had been there from the start.
  forEachToldComponent([this](Component& c) {
    if (c.systemsAdded_) renderer_->componentAdded(c);
    if (c.systemsActive_) renderer_->componentActivated(c);
  });
  return next;
}

// Visits the components of both scenes that the systems have been told of. This is how a new
// renderer or a new kept list catches up with what is already live.
template <class F>
void Engine::forEachToldComponent(F&& f) {
  for (Scene* scene : {survivors_.get(), active_.get()}) {
    if (!scene) continue;
    scene->forEachObject([&f](SceneObject& o) {
      for (const auto& c : o.components()) {
        if (c && c->systemsAdded_) f(*c);
      }
    });
  }
}

void Engine::runFrames(long long n) {
  for (long long i = 0; i < n; ++i) runFrame();
}

void Engine::advance(double seconds) {
  // Rounds up to whole frames: at a frame rate of 60, 0.51 seconds is 30.6 and runs 31 frames. The
  // small subtraction keeps a product such as 30.0000000001 from costing an extra frame. A
  // negative time runs none.
  const auto frames = static_cast<long long>(std::ceil(seconds * frameRate_ - 1e-6));
  runFrames(std::max(0LL, frames));
}

void Engine::physicsStep() {
  forEachStepped([](Behaviour& b) { b.physicsStep(); });
  // Contacts open before this step get stay events; those the step opens get their enter now.
  const auto contacts = contacts_.open();
  physics_->step(time_.fixedDeltaTime);
  gatherOverlaps();
  // Stay events after the step (contacts may end during delivery).
  for (const auto& c : contacts) {
    if (contacts_.isOpen(c)) deliver(*c.volume, *c.other, 1);
  }
}

void Engine::gatherOverlaps() {
  using Contact = ContactTable::Contact;
  std::vector<Contact> now;
  for (const ColliderPair& p : physics_->overlaps()) {
    if (p.volume && p.other && p.volume != p.other) now.push_back({p.volume, p.other});
  }
  const auto before = contacts_.replaceWorldOverlaps(now);
  for (const Contact& c : before) {
    if (std::find(now.begin(), now.end(), c) != now.end()) continue;
    // Ended already (deactivated, or the console's exit): no second exit.
    if (!contacts_.exit(c)) continue;
    deliver(*c.volume, *c.other, 2);
  }
  for (const Contact& c : now) {
    if (std::find(before.begin(), before.end(), c) != before.end()) continue;
    // Already open (the console entered it): one enter per contact.
    if (contacts_.isOpen(c)) continue;
    triggerEnter(*c.volume, *c.other);
  }
}

void Engine::fireTimers() {
  timers_.fireDue(time_.time + kTimeEpsilon, [this](const TimerQueue::Timer& t) {
    if (t.op) {
      auto it = states_.find(t.behaviourId);
      if (it == states_.end() || it->second.epoch != t.epoch) return;  // cancelled
      auto pending = it->second.pending.find(t.op->name);
      if (pending != it->second.pending.end() && --pending->second <= 0) {
        it->second.pending.erase(pending);
      }
      Behaviour* b = it->second.behaviour;
      t.op->call(*b, OpArg{});
    } else {
      sequences_.resume(t.sequence);
    }
    flush();
  });
}

void Engine::pruneTimers() {
  timers_.removeIf([this](const TimerQueue::Timer& t) {
    if (!t.op) return !sequences_.contains(t.sequence);
    auto it = states_.find(t.behaviourId);
    return it == states_.end() || it->second.epoch != t.epoch;
  });
}

// --- scenes ----------------------------------------------------------------------------------

std::unique_ptr<Scene> Engine::makeScene(std::string name, int buildIndex) {
  return std::make_unique<Scene>(*this, std::move(name), buildIndex);
}

SceneObject* Engine::createObject(std::string name, SceneObject* parent) {
  auto obj = std::make_unique<SceneObject>(*this, std::move(name));
  if (parent) return parent->addChild(std::move(obj));
  // With no active scene a running one is made on the spot, so the new root joins and can wake
  // before this method returns.
  if (!active_) {
    active_ = makeScene("untitled");
    active_->running_ = true;
  }
  SceneObject* raw = active_->addRoot(std::move(obj));
  objectJoined(*raw);
  return raw;
}

void Engine::objectJoined(SceneObject& root) {
  // In a scene that is not running yet there is nothing to do, since runScene sets up all its
  // objects together.
  if (!root.scene_ || !root.scene_->running()) return;
  root.scene_->forEachIn(root, [this](SceneObject& o) {
    // Objects begin as inactive. The propagateActive call at the end, given the parent's state or
    // true for a root, settles who is active once ids and system hooks are in place.
    o.activeInHierarchy_ = false;
    for (const auto& c : o.components_) {
      c->engine_ = this;
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) registerBehaviour(*b);
    }
    for (std::size_t i = 0; i < o.components_.size(); ++i) systemsAdd(*o.components_[i]);
  });
  behaviourListDirty_ = true;
  root.propagateActive(root.parent_ ? root.parent_->activeInHierarchy_ : true);
}

// Ends and frees the old scene, then takes the new one through activity and ids, system hooks,
// wakes and starts. Each stage covers all objects before the next begins, so a wake step finds the
// rest of the scene already registered.
void Engine::runScene(std::unique_ptr<Scene> scene) {
  if (active_) {
    endScene(*active_);
    active_.reset();
  }
  active_ = std::move(scene);
  active_->running_ = true;
  hierarchyChanged();  // a new active scene: every order key changes
  std::vector<SceneObject*> all;
  active_->forEachObject([&all](SceneObject& o) { all.push_back(&o); });
  for (SceneObject* o : all) {
    // Relies on the walk reaching a parent before its children, because the parent's flag must be
    // final when a child reads it.
    o->activeInHierarchy_ = o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
    for (const auto& c : o->components_) {
      c->engine_ = this;
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) registerBehaviour(*b);
    }
  }
  // By index: an added hook may not add components, but stays safe if one does.
  for (SceneObject* o : all) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) systemsAdd(*o->components_[i]);
  }
  behaviourListDirty_ = true;
  purgeBehaviourList();
  // Every wake of the scene before any start.
  for (SceneObject* o : all) {
    // Checked at this moment, not when the list was built, since an earlier object's wake step may
    // have deactivated or destroyed this one.
    if (o->activeInHierarchy_ && !o->destroyed()) {
      wakeObject(*o);
      playOnWakeSources(*o);
    }
  }
  runPendingStarts();
  // The start steps are a step too: what they destroyed or loaded takes effect now (inside a
  // flush, the outer flush does it).
  flush();
}

// A bad index or a file that does not load is logged and returns false. The current scene stays in
// both cases, because runScene is reached only with a finished new scene.
bool Engine::loadSceneNow(int index) {
  const auto& list = scenes_.buildList();
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    events_.error("scene index " + std::to_string(index) + " is not in the build list (" +
                  scenes_.buildListPath() + ")");
    return false;
  }
  const BuildEntry& entry = list[static_cast<std::size_t>(index)];
  SceneLoader loader(*this);
  if (parsedScenes_) loader.shareParsedFiles(parsedScenes_);
  auto result = loader.loadFile(scenes_.scenesDir() + "/" + entry.file, entry.name, index);
  if (!result.scene) {
    for (const auto& e : result.errors) events_.error(e);
    return false;
  }
  events_.add("scene-load " + entry.name);
  runScene(std::move(result.scene));
  return true;
}

void Engine::flush() {
  // A nested call leaves its work to the outer loop. Otherwise a scene start inside a load, which
  // also flushes, could replace the scene while runScene is still busy with it.
  if (flushDepth_ > 0) return;
  ++flushDepth_;
  int loads = 0;
  // Destroys are done before a load and again after it. Once 8 loads have run, a further request
  // stays in pendingLoad_ for the next flush, so scenes that load each other cannot hang the step.
  while (!pendingDestroys_.empty() || (pendingLoad_ && loads < kMaxLoadsPerStep)) {
    while (!pendingDestroys_.empty()) {
      // Taken out first, because destroy steps may queue more objects and would grow the vector
      // being walked. The inner loop picks those up.
      auto list = std::move(pendingDestroys_);
      pendingDestroys_.clear();
      for (SceneObject* o : list) destroyNow(*o);
    }
    if (pendingLoad_ && loads < kMaxLoadsPerStep) {
      int index = *pendingLoad_;
      pendingLoad_.reset();
      ++loads;
      loadSceneNow(index);
    }
  }
  purgeBehaviourList();
  --flushDepth_;
}

void Engine::endScene(Scene& scene) {
  // An ending scene wakes nothing: objects its last steps activate stay without steps.
  scene.running_ = false;
  std::vector<SceneObject*> all;
  scene.forEachObject([&all](SceneObject& o) { all.push_back(&o); });
  // Disable steps for what was active, then destroy steps, then the behaviours' calls end.
  // By index: a step may add components.
  for (SceneObject* o : all) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      auto* b = dynamic_cast<Behaviour*>(&c);
      if (b && b->enableSent_) {
        sendDisable(*b);
      } else if (!b) {
        systemsDeactivate(c);
      }
    }
  }
  retireBehaviours(all);
  for (SceneObject* o : all) o->destroyed_ = true;
  contacts_.dropScene(scene);
  // Destroyed objects (the graveyard) gave up their outliving behaviours when destroyed.
  // Nothing queued may point into the scene once its memory goes: starts of its behaviours,
  // destroys its last steps asked for, its delayed calls and sequence waits.
  std::erase_if(pendingStarts_, [](Behaviour* b) {
    if (b->id_ != 0) return false;
    b->startQueued_ = false;
    return true;
  });
  std::erase_if(pendingDestroys_, [](SceneObject* o) { return o->destroyed_; });
  pruneTimers();
  behaviourListDirty_ = true;
  purgeBehaviourList();
  for (EngineSystem* s : systems_) s->sceneEnded(scene);
}

void Engine::moveToSurvivors(SceneObject& o) {
  Scene* from = o.scene_;
  if (!from || from == survivors_.get()) return;
  std::unique_ptr<SceneObject> owned = o.detach();
  o.parent_ = nullptr;  // it becomes a root of the survivors
  if (!owned) return;
  const bool wasRunning = from->running();
  survivors_->addRoot(std::move(owned));
  if (!wasRunning) {
    // Taken from a scene that has not started: it joins the running survivors now.
    objectJoined(o);
    return;
  }
  o.propagateActive(true);
  behaviourListDirty_ = true;
}

// --- lifecycle -------------------------------------------------------------------------------

void Engine::registerBehaviour(Behaviour& b) {
  if (b.id_ != 0) return;
  b.id_ = nextBehaviourId_++;
  states_.emplace(b.id_, BehaviourState{&b, 0, {}});
}

void Engine::unregisterBehaviour(Behaviour& b) {
  if (b.id_ == 0) return;
  stopAll(b);
  if (auto it = states_.find(b.id_); it != states_.end()) {
    sequences_.forgetOwner(b.id_);
    states_.erase(it);
  }
  b.id_ = 0;
  behaviourListDirty_ = true;
}

// Brings the components of an active object to the state their flags ask for: wake once, then
// enable, then a queued start. Because the flags record what was done, it can run over the same
// object again when one behaviour is enabled or added.
void Engine::wakeObject(SceneObject& o) {
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!o.activeInHierarchy_) return;  // a wake step deactivated its own object
    if (!b) {
      if (c.enabled_) systemsActivate(c);
      continue;
    }
    if (b->id_ == 0) continue;
    // This step ignores enabled_, so a disabled behaviour on an active object is woken too. The
    // flag is set before the call, so a wake step that leads back here does not run twice.
    if (!b->woken_) {
      b->woken_ = true;
      b->wake();
    }
    if (b->enabled_ && !b->enableSent_ && o.activeInHierarchy_) sendEnable(*b);
    // Only queued here, so that objects woken together are all awake before the first of them
    // starts.
    if (b->enabled_ && !b->started_ && !b->startQueued_) {
      b->startQueued_ = true;
      pendingStarts_.push_back(b);
    }
  }
}

void Engine::runPendingStarts() {
  // A start step can wake further behaviours, so the loop goes on until no start is left.
  while (!pendingStarts_.empty()) {
    auto list = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (Behaviour* b : list) {
      // Cleared before the checks, so that a behaviour passed over for being inactive can be
      // queued again by a later wakeObject.
      b->startQueued_ = false;
      if (b->id_ == 0 || b->started_) continue;
      if (!b->isActiveAndEnabled()) continue;
      // An object already queued for destruction (a duplicate manager removing itself in its
      // wake) never starts.
      if (b->object()->destroyed()) continue;
      b->started_ = true;
      b->start();
    }
  }
}

void Engine::objectActivated(SceneObject& o) {
  if (!o.scene_ || !o.scene_->running()) return;
  wakeObject(o);
  // Playing comes after the object's wake and enable steps, which can still set up or disable the
  // source. They may also have deactivated the object.
  if (o.activeInHierarchy_) playOnWakeSources(o);
}

void Engine::playOnWakeSources(SceneObject& o) {
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    auto* a = dynamic_cast<AudioSource*>(o.components_[i].get());
    if (a && a->playOnWake && a->enabled() && o.activeInHierarchy_) a->play();
  }
}

void Engine::objectDeactivated(SceneObject& o) {
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b) {
      systemsDeactivate(c);
      continue;
    }
    if (b->id_ == 0) continue;
    if (b->enableSent_) sendDisable(*b);
    // Deactivation ends the behaviour's sequences; its delayed calls go on.
    stopAll(*b);
  }
  // Its trigger contacts end too: active again inside a volume, it gets a new enter.
  dropContactsOf(o);
}

void Engine::componentAdded(SceneObject& o, Component& c) {
  // The order matters: activation needs the add hook to have been sent, and wakeObject skips a
  // behaviour that has no id yet.
  c.engine_ = this;
  systemsAdd(c);
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!b) {
    if (o.activeInHierarchy_ && c.enabled_) systemsActivate(c);
    if (auto* a = dynamic_cast<AudioSource*>(&c);
        a && a->playOnWake && a->enabled() && o.activeInHierarchy_) {
      a->play();
    }
    return;
  }
  registerBehaviour(*b);
  behaviourListDirty_ = true;
  if (o.activeInHierarchy_) wakeObject(o);
}

void Engine::behaviourEnabledChanged(Behaviour& b, bool enabled) {
  if (b.id_ == 0 || !b.object() || !b.object()->activeInHierarchy_) return;
  if (enabled) {
    // Covers the whole object, but the flags leave alone what is already up. A behaviour enabled
    // for the first time gets its start queued as well.
    wakeObject(*b.object());
  } else if (b.enableSent_) {
    sendDisable(b);
  }
}

void Engine::componentEnabledChanged(Component& c) {
  SceneObject* o = c.object_;
  // Outside a running scene only the stored flag changes, and it is read when the object is woken
  // later.
  if (!o || !o->scene_ || !o->scene_->running() || o->destroyed_) return;
  if (c.enabled_ && o->activeInHierarchy_) {
    systemsActivate(c);
  } else {
    systemsDeactivate(c);
  }
}

// The systems treat the component as active before onEnable runs, and sendDisable keeps it so
// until onDisable is done, so both steps can use them. The flag is set first, so a behaviour that
// disables itself in onEnable still gets its disable step.
void Engine::sendEnable(Behaviour& b) {
  b.enableSent_ = true;
  systemsActivate(b);
  b.onEnable();
}

void Engine::sendDisable(Behaviour& b) {
  b.enableSent_ = false;
  b.onDisable();
  systemsDeactivate(b);
}

// The two flags on the component make repeated calls harmless and keep the hooks in order: added,
// activated, deactivated, destroyed.
void Engine::systemsAdd(Component& c) {
  if (c.systemsAdded_) return;
  c.systemsAdded_ = true;
  for (EngineSystem* s : systems_) s->componentAdded(c);
  tellLists(c, ComponentList::Membership::Live, true);
}

void Engine::systemsActivate(Component& c) {
  if (!c.systemsAdded_ || c.systemsActive_) return;
  c.systemsActive_ = true;
  for (EngineSystem* s : systems_) s->componentActivated(c);
  tellLists(c, ComponentList::Membership::Active, true);
}

void Engine::systemsDeactivate(Component& c) {
  if (!c.systemsActive_) return;
  c.systemsActive_ = false;
  // A source whose object went away or that was disabled falls silent (a looping clip would
  // otherwise sound for ever in a real mixer).
  if (auto* a = dynamic_cast<AudioSource*>(&c); a && a->isPlaying()) a->stop();
  for (EngineSystem* s : systems_) s->componentDeactivated(c);
  tellLists(c, ComponentList::Membership::Active, false);
}

void Engine::systemsDestroy(Component& c) {
  systemsDeactivate(c);
  if (!c.systemsAdded_) return;
  c.systemsAdded_ = false;
  for (EngineSystem* s : systems_) s->componentDestroyed(c);
  tellLists(c, ComponentList::Membership::Live, false);
  if (auto* col = dynamic_cast<Collider*>(&c)) contacts_.dropCollider(*col);
}

// Works in passes over the whole group: destroy steps, system hooks, then ids and ownership. A
// destroy step can therefore still reach the group's other behaviours while they are registered. A
// behaviour that was never woken gets no destroy step.
void Engine::retireBehaviours(const std::vector<SceneObject*>& objects) {
  // By index: a destroy step may add components.
  for (SceneObject* o : objects) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      auto* b = dynamic_cast<Behaviour*>(o->components_[i].get());
      if (b && b->woken_ && b->id_ != 0) b->onDestroy();
    }
  }
  // Kept lists read the object of each member when they sort, so components leave them here,
  // before the next pass clears object_.
  for (SceneObject* o : objects) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) systemsDestroy(*o->components_[i]);
  }
  for (SceneObject* o : objects) {
    o->activeInHierarchy_ = false;
    for (auto& c : o->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        unregisterBehaviour(*b);
        // Such a behaviour moves to detached_ with no object and no id: its memory stays, but it
        // can no longer step, schedule calls or start sequences. The release leaves an empty slot,
        // which the erase_if below removes.
        if (b->outlivesObject()) {
          b->object_ = nullptr;
          detached_.push_back(std::unique_ptr<Behaviour>(static_cast<Behaviour*>(c.release())));
        }
      }
    }
    std::erase_if(o->components_, [](const auto& c) { return !c; });
  }
}

void Engine::queueDestroy(SceneObject& o) {
  pendingDestroys_.push_back(&o);
}

void Engine::destroyNow(SceneObject& o) {
  if (o.destroyed_) return;
  std::vector<SceneObject*> subtree;  // scene order: the object, then its children in turn
  Scene::forEachIn(o, [&subtree](SceneObject& s) { subtree.push_back(&s); });
  // From here nothing in the subtree can be activated or queued again by the steps below.
  for (SceneObject* s : subtree) s->destroyed_ = true;
  if (o.activeInHierarchy_) o.propagateActive(false);
  // By index: a step may add components.
  retireBehaviours(subtree);
  for (SceneObject* s : subtree) dropContactsOf(*s);
  // Detach, but keep the memory until the scene ends (see Scene::graveyard_).
  Scene* scene = o.scene_;
  std::unique_ptr<SceneObject> owned = o.detach();
  if (owned && scene) scene->graveyard_.push_back(std::move(owned));
  ++treeVersion_;  // out of the tree: a lookup by name or place may find another object now
  behaviourListDirty_ = true;
}

// Rebuilds the cached list only when it is marked dirty. The active scene is collected first, so
// its behaviours step before the survivors'.
void Engine::purgeBehaviourList() const {
  if (!behaviourListDirty_) return;
  behaviourListDirty_ = false;
  behaviours_.clear();
  auto collect = [this](SceneObject& o) {
    for (const auto& c : o.components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->id_ != 0) behaviours_.push_back(b);
    }
  };
  if (active_) active_->forEachObject(collect);
  survivors_->forEachObject(collect);
}

// --- scene order and the hook-kept lists --------------------------------------------------------

std::uint64_t Engine::sceneOrder(const SceneObject& o) {
  // The first request after a change renumbers both scenes in one walk, the active scene before
  // the survivors, beginning at 1. Until the version changes again a request just reads the stored
  // key.
  if (orderedAt_ != hierarchyVersion_) {
    std::uint64_t n = 0;
    const auto number = [&n](SceneObject& each) { each.orderKey_ = ++n; };
    if (active_) active_->forEachObject(number);
    survivors_->forEachObject(number);
    orderedAt_ = hierarchyVersion_;
  }
  return o.orderKey_;
}

ComponentList& Engine::list(const std::type_info& type, ComponentList::Accepts accepts,
                            ComponentList::Membership membership) {
  for (const KeptList& k : lists_) {
    if (k.type == &type && k.list->membership() == membership) return *k.list;
  }
  auto made = std::make_unique<ComponentList>(*this, accepts, membership);
  const bool activeOnly = membership == ComponentList::Membership::Active;
  forEachToldComponent([&](Component& c) {
    if ((!activeOnly || c.systemsActive_) && accepts(c)) made->join(c);
  });
  lists_.push_back({&type, std::move(made)});
  listMasks_.clear();  // every type is asked again, about the new list too
  return *lists_.back().list;
}

std::uint64_t Engine::listMask(const Component& c) {
  // Which lists take a component depends on its dynamic type alone: worked out once a type.
  const std::type_info* type = &typeid(c);
  if (auto it = listMasks_.find(type); it != listMasks_.end()) return it->second;
  // Bit i stands for lists_[i]: a type accepted by lists 0 and 2 gets 1 + 4 = 5.
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < lists_.size() && i < 64; ++i) {
    if (lists_[i].list->accepts(c)) mask |= std::uint64_t{1} << i;
  }
  listMasks_.emplace(type, mask);
  return mask;
}

void Engine::tellLists(Component& c, ComponentList::Membership membership, bool joins) {
  if (lists_.empty()) return;
  const std::uint64_t mask = listMask(c);
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    ComponentList& l = *lists_[i].list;
    if (l.membership() != membership) continue;
    // With mask 5, list 2 is told because 5 >> 2 is 1, and list 1 is passed over because 5 >> 1 is
    // 2, whose lowest bit is 0. From index 64 on there is no bit, so the list is asked directly.
    if (i < 64 ? (mask >> i & 1) == 0 : !l.accepts(c)) continue;
    if (joins) {
      l.join(c);
    } else {
      l.leave(c);
    }
  }
}

void Engine::objectMoved(SceneObject& o) {
  // The new version makes sceneOrder and the sorted lists refresh on their next use.
  hierarchyChanged();
  if (o.scene_ && o.scene_->running()) behaviourListDirty_ = true;
}

// --- audio -----------------------------------------------------------------------------------

void Engine::setListenerVolume(float v) {
  listenerVolume_ = v;
  audio_->setListenerVolume(v);
  events_.add("listener-volume " + formatFloat(v));
}

// --- triggers --------------------------------------------------------------------------------

namespace {
// A side of a contact takes part only while its collider is enabled and its object active.
bool contactOpen(const Collider& c) {
  const SceneObject* o = c.object();
  return o && c.enabled() && o->activeInHierarchy() && !o->destroyed();
}
}  // namespace

void Engine::triggerEnter(Collider& volume, Collider& other) {
  if (&volume == &other || !contactOpen(volume) || !contactOpen(other)) return;
  contacts_.enter({&volume, &other});
  deliver(volume, other, 0);
}

// Does not consult contacts_, so a direct call is delivered even for a pair that was never
// entered.
void Engine::triggerStay(Collider& volume, Collider& other) {
  deliver(volume, other, 1);
}

void Engine::triggerExit(Collider& volume, Collider& other) {
  contacts_.exit({&volume, &other});
  deliver(volume, other, 2);
}

// The object versions act on the collider that get returns for each side. If either has none, or
// both are the same object, nothing is sent.
void Engine::triggerEnter(SceneObject& volume, SceneObject& other) {
  auto* v = volume.get<Collider>();
  auto* o = other.get<Collider>();
  if (v && o && &volume != &other) triggerEnter(*v, *o);
}

void Engine::triggerStay(SceneObject& volume, SceneObject& other) {
  auto* v = volume.get<Collider>();
  auto* o = other.get<Collider>();
  if (v && o && &volume != &other) triggerStay(*v, *o);
}

void Engine::triggerExit(SceneObject& volume, SceneObject& other) {
  auto* v = volume.get<Collider>();
  auto* o = other.get<Collider>();
  if (v && o && &volume != &other) triggerExit(*v, *o);
}

void Engine::dropContactsOf(const SceneObject& o) {
  contacts_.dropObject(o);
}

// The phase is 0 for enter, 1 for stay and 2 for exit. The volume's object is told first, then the
// other's, each about the opposite collider. One closed side mutes both, so an exit for a disabled
// collider reaches nobody.
void Engine::deliver(Collider& volume, Collider& other, int phase) {
  if (!contactOpen(volume) || !contactOpen(other)) return;
  auto send = [this, phase](SceneObject& to, Collider& with) {
    // Collected first, because a handler may add components and move the vector being walked. Each
    // target is checked again before its call, as an earlier handler may have disabled it.
    std::vector<Behaviour*> targets;
    for (const auto& c : to.components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->id_ != 0) targets.push_back(b);
    }
    for (Behaviour* b : targets) {
      if (b->id_ == 0 || !b->isActiveAndEnabled() || !with.object() ||
          !with.object()->activeInHierarchy())
        continue;
      if (phase == 0) {
        b->triggerEnter(with);
      } else if (phase == 1) {
        b->triggerStay(with);
      } else {
        Sequence s = b->triggerExit(with);
        // An exit handler can return a coroutine, which then runs as a sequence owned by that
        // behaviour.
        if (!s.empty()) start(*b, std::move(s));
      }
    }
  };
  send(*volume.object(), other);
  send(*other.object(), volume);
}

// --- delayed calls and sequences --------------------------------------------------------------

void Engine::schedule(Behaviour& b, const OpInfo& op, double seconds) {
  auto it = states_.find(b.id_);
  if (it == states_.end()) return;  // a behaviour that is gone schedules nothing
  ++it->second.pending[op.name];
  timers_.push(time_.time + std::max(0.0, seconds), b.id_, it->second.epoch, &op, 0);
}

void Engine::cancelAll(Behaviour& b) {
  auto it = states_.find(b.id_);
  if (it == states_.end()) return;
  ++it->second.epoch;  // queued calls with the old epoch are skipped when they come due
  it->second.pending.clear();
}

bool Engine::hasDelayedCall(const Behaviour& b, std::string_view op) const {
  auto it = states_.find(b.id_);
  if (it == states_.end()) return false;
  auto p = it->second.pending.find(std::string(op));
  return p != it->second.pending.end() && p->second > 0;
}

void Engine::start(Behaviour& b, Sequence seq) {
  if (seq.empty()) return;
  auto it = states_.find(b.id_);
  if (!b.object()) return;  // a behaviour that outlived its object runs nothing
  if (it == states_.end() || !b.object()->activeInHierarchy()) {
    events_.error("a sequence of " + b.className() + " was not started: its object " +
                  b.object()->path() + " is inactive");
    return;  // the Sequence destructor frees the frame
  }
  sequences_.resume(sequences_.adopt(seq.release(), b.id_));
}

void Engine::stopAll(Behaviour& b) {
  if (states_.contains(b.id_)) sequences_.stopAll(b.id_);
}

int Engine::sequenceCount(const Behaviour& b) const {
  return states_.contains(b.id_) ? sequences_.count(b.id_) : 0;
}

void Engine::waitSequence(std::uint64_t seqId, double seconds) {
  const auto owner = sequences_.waitingOwner(seqId);
  if (!owner) return;
  timers_.push(time_.time + std::max(0.0, seconds), *owner, 0, nullptr, seqId);
}

void Engine::stopAllFromSequence(std::uint64_t seqId) {
  sequences_.stopAllFrom(seqId);
}

void WaitAwaiter::await_suspend(Sequence::Handle h) {
  // Suspending returns control to resume, and the timer queued here brings the sequence back. The
  // engine pointer is filled in by start.
  if (h.promise().engine) h.promise().engine->waitSequence(h.promise().id, seconds);
}

void StopAllAwaiter::await_suspend(Sequence::Handle h) {
  if (h.promise().engine) h.promise().engine->stopAllFromSequence(h.promise().id);
}

}  // namespace nh
