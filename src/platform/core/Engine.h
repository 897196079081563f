#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/backend/AudioOutput.h"
#include "platform/backend/EngineSystem.h"
#include "platform/backend/Input.h"
#include "platform/backend/InputSource.h"
#include "platform/backend/PhysicsWorld.h"
#include "platform/backend/Renderer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ComponentList.h"
#include "platform/core/ContactTable.h"
#include "platform/core/EngineConfig.h"
#include "platform/core/EventLog.h"
#include "platform/core/GameTime.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Sequence.h"
#include "platform/core/SequenceRunner.h"
#include "platform/core/TimerQueue.h"
#include "platform/services/PreferenceStore.h"

namespace nh {

class AdSdk;
class Collider;
class Device;
class PlayerSettings;
class SimulatedAdNetwork;
class VehicleKit;

// The engine: the active scene and the surviving objects, the clocks, the frame loop, delayed
// calls, timed sequences, trigger contacts and the platform services. One per run; nothing global.
class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Registry& registry() { return registry_; }
  EventLog& events() { return events_; }
  GameTime& time() { return time_; }
  Input& input() { return input_; }
  VehicleKit& vehicles() { return *vehicles_; }
  // The current truck as the sound output hears it this frame (what it is handed after the late
  // steps).
  VehicleSound vehicleSound();
  Device& device() { return *device_; }
  PreferenceStore& prefs() { return *prefs_; }
  PlayerSettings& settings() { return *settings_; }
  SimulatedAdNetwork& adNetwork() { return *ads_; }
  AdSdk& ads();
  SceneManager& scenes() { return scenes_; }
  PhysicsWorld& physics() { return *physics_; }
  AudioOutput& audio() { return *audio_; }
  Renderer& renderer() { return *renderer_; }
  // Hands the picture over to another renderer (a window opened after the engine was made, and
  // closed before it) and gives back the one it replaces. The new one gets the added and activated
  // hooks of every live component first.
  std::unique_ptr<Renderer> setRenderer(std::unique_ptr<Renderer> renderer);
  // What a picture of the current state shows (the frame render() gets at the end of a frame).
  RenderFrame picture();
  bool headless() const { return headless_; }

  Scene* activeScene() const { return active_.get(); }
  Scene& survivors() { return *survivors_; }

  // --- frames -------------------------------------------------------------------------------
  void setFrameRate(double fps) { frameRate_ = fps > 0 ? fps : 60; }
  double frameRate() const { return frameRate_; }
  // One frame of `dt` seconds of real time (a window passes its display's frame time): input,
  // the physics steps due, frame steps, delayed calls and sequence waits due, late steps, then
  // audio and the picture. A dt that is not a positive number counts as 0.
  void runFrame(double dt);
  // One frame of 1/frameRate seconds: the headless pace.
  void runFrame() { runFrame(1.0 / frameRate_); }
  void runFrames(long long n);
  // Frames of 1/frameRate of real time until `seconds` have passed.
  void advance(double seconds);

  // --- scenes -------------------------------------------------------------------------------
  std::unique_ptr<Scene> makeScene(std::string name, int buildIndex = -1);
  // Makes `scene` the active scene now: ends the old one, runs every wake, then every start.
  void runScene(std::unique_ptr<Scene> scene);
  // Loads build index `index` at once (the console's `load`); false when it could not.
  bool loadSceneNow(int index);
  void requestLoad(int buildIndex) { pendingLoad_ = buildIndex; }
  // End of a step: destroys queued objects and applies a requested scene load.
  void flush();
  SceneObject* createObject(std::string name, SceneObject* parent = nullptr);

  // --- scene order and the hook-kept lists -----------------------------------------------------
  // Scene order is the order of a depth-first walk: the active scene's roots in order, each
  // object before its children, children in order; then the surviving objects the same way.
  // Every change of the tree (an object added, a new parent, a sibling moved, a scene loaded, an
  // object kept across loads) bumps the hierarchy version; the first question about order after
  // one numbers every object again, once. Removing an object changes no order.
  std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  // Bumped by every change of the tree, an object taken out of it (destroyed) included: what was
  // found in the tree by name or place stays found while it holds.
  std::uint64_t treeVersion() const { return treeVersion_; }
  // A new number each call, for the world poses objects keep (see SceneObject::world).
  std::uint64_t nextPoseStamp() { return ++poseStamps_; }
  // A number that grows along scene order, for an object of the active scene or the survivors.
  std::uint64_t sceneOrder(const SceneObject& o);
  // Whether `a` comes before `b` in scene order.
  bool sceneOrderLess(const SceneObject& a, const SceneObject& b) {
    return sceneOrder(a) < sceneOrder(b);
  }
  // The enabled components of type T on objects active in the hierarchy, in scene order (then in
  // their order on the object), kept from the lifecycle hooks: reading them walks no tree. The
  // view stays valid until the next hook (a step that activates or destroys something).
  template <class T>
  ComponentsOf<T> active() {
    return ComponentsOf<T>(
        list(typeid(T), &isA<T>, ComponentList::Membership::Active).inSceneOrder());
  }
  // Every component of type T that has joined a running scene and is not yet destroyed, whether
  // enabled and active or not, in the same order.
  template <class T>
  ComponentsOf<T> live() {
    return ComponentsOf<T>(
        list(typeid(T), &isA<T>, ComponentList::Membership::Live).inSceneOrder());
  }

  // --- audio --------------------------------------------------------------------------------
  float listenerVolume() const { return listenerVolume_; }
  void setListenerVolume(float v);

  // --- triggers -----------------------------------------------------------------------------
  // Contacts are collider pairs. Delivered to both objects' behaviours, each with the other's
  // collider; nothing when either object is inactive or its collider disabled. Enter and exit
  // keep the contact table from which every physics step delivers stay events; the physics world
  // feeds the same table after each step (its new overlaps enter, its lost ones exit).
  void triggerEnter(Collider& volume, Collider& other);
  void triggerStay(Collider& volume, Collider& other);
  void triggerExit(Collider& volume, Collider& other);
  // The same for the first collider of each object (the console's words).
  void triggerEnter(SceneObject& volume, SceneObject& other);
  void triggerStay(SceneObject& volume, SceneObject& other);
  void triggerExit(SceneObject& volume, SceneObject& other);
  std::size_t contactCount() const { return contacts_.size(); }

  // --- delayed calls and sequences (used through Behaviour) ----------------------------------
  void schedule(Behaviour& b, const OpInfo& op, double seconds);
  void cancelAll(Behaviour& b);
  bool hasDelayedCall(const Behaviour& b, std::string_view op) const;
  void start(Behaviour& b, Sequence seq);
  void stopAll(Behaviour& b);
  int sequenceCount(const Behaviour& b) const;
  // Queued delayed calls and sequence waits (entries of ended behaviours are dropped at every
  // scene end, cancelled ones when they come due).
  std::size_t pendingTimers() const { return timers_.size(); }
  // Coroutine frames the engine owns: started and not yet ended.
  std::size_t liveSequences() const { return sequences_.size(); }
  // Called by the awaiters.
  void waitSequence(std::uint64_t seqId, double seconds);
  void stopAllFromSequence(std::uint64_t seqId);

  // --- lifecycle (used by SceneObject) --------------------------------------------------------
  void objectActivated(SceneObject& o);
  void objectDeactivated(SceneObject& o);
  void componentAdded(SceneObject& o, Component& c);
  void behaviourEnabledChanged(Behaviour& b, bool enabled);
  void componentEnabledChanged(Component& c);
  void queueDestroy(SceneObject& o);
  void moveToSurvivors(SceneObject& o);
  // The tree changed shape: an object added, given a new parent or moved among its siblings.
  void hierarchyChanged() {
    ++hierarchyVersion_;
    ++treeVersion_;
  }
  // `o` (with its subtree) has a new place in its running scene: its behaviours step in the new
  // order.
  void objectMoved(SceneObject& o);
  // `root` (with its subtree) has just been attached to a running scene: registers its behaviours
  // and gives it its activation steps.
  void objectJoined(SceneObject& root);

  // Every live behaviour of the active scene (then the survivors), in scene order.
  template <class T>
  T* findBehaviour() const {
    for (Behaviour* b : behaviours()) {
      if (auto* t = dynamic_cast<T*>(b); t && t->object() && !t->object()->destroyed()) return t;
    }
    return nullptr;
  }
  const std::vector<Behaviour*>& behaviours() const {
    purgeBehaviourList();
    return behaviours_;
  }

 private:
  struct BehaviourState {
    Behaviour* behaviour;
    std::uint64_t epoch = 0;
    std::unordered_map<std::string, int> pending;  // delayed calls by name
  };

  struct KeptList {
    // Compared by address: a type compared by name costs a strcmp per list on every lookup,
    // and a second type_info for one type (another shared library) only makes a second list.
    const std::type_info* type;
    std::unique_ptr<ComponentList> list;
  };
  template <class T>
  static bool isA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
  }
  // The list of `type` kept from the hooks; made on first use from what is live now (the one
  // walk it takes).
  ComponentList& list(const std::type_info& type, ComponentList::Accepts accepts,
                      ComponentList::Membership membership);
  // Bit i: list i takes components of c's type (the first 64 lists; later ones are asked).
  std::uint64_t listMask(const Component& c);
  // Joins `c` to, or takes it from, the lists of that membership that take it.
  void tellLists(Component& c, ComponentList::Membership membership, bool joins);
  // Every component of the survivors, then of the active scene, that the systems were told of.
  template <class F>
  void forEachToldComponent(F&& f);

  void registerBehaviour(Behaviour& b);
  void unregisterBehaviour(Behaviour& b);
  void wakeObject(SceneObject& o);
  void runPendingStarts();
  void physicsStep();
  void fireTimers();
  void destroyNow(SceneObject& o);
  // Destroy steps of the objects' woken behaviours, then their calls and sequences end; those
  // that outlive their objects are kept aside.
  void retireBehaviours(const std::vector<SceneObject*>& objects);
  void endScene(Scene& scene);
  void deliver(Collider& volume, Collider& other, int phase);
  // Enter and exit for what the physics world's overlaps gained and lost in the last step.
  void gatherOverlaps();
  // The lifecycle hooks of the engine systems, each sent once per change of state.
  void systemsAdd(Component& c);
  void systemsActivate(Component& c);
  void systemsDeactivate(Component& c);
  void systemsDestroy(Component& c);
  void sendEnable(Behaviour& b);
  void sendDisable(Behaviour& b);
  void dropContactsOf(const SceneObject& o);
  void purgeBehaviourList() const;
  void pruneTimers();
  void playOnWakeSources(SceneObject& o);
  // Runs `step` on every started, active and enabled behaviour, in scene order, over a snapshot
  // of the list (steps may add behaviours; those get their turn next frame).
  template <class F>
  void forEachStepped(F&& step);

  bool headless_;
  std::shared_ptr<SceneLoader::ParsedFiles> parsedScenes_;
  // The backends and further systems; they outlive the scenes (declared first, freed last).
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<AudioOutput> audio_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<InputSource> inputSource_;
  std::vector<std::unique_ptr<EngineSystem>> extraSystems_;
  std::vector<EngineSystem*> systems_;  // all of the above, in hook order
  std::vector<KeptList> lists_;         // hook-kept lists by type, told after the systems
  std::unordered_map<const std::type_info*, std::uint64_t> listMasks_;  // see listMask
  EventLog events_;
  Registry registry_;
  GameTime time_;
  Input input_;
  std::unique_ptr<VehicleKit> vehicles_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<PlayerSettings> ownSettings_;  // when the config gave none
  PlayerSettings* settings_ = nullptr;
  int settingsListener_ = 0;
  std::shared_ptr<SimulatedAdNetwork> ads_;
  SceneManager scenes_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> survivors_;
  std::vector<std::unique_ptr<Behaviour>> detached_;  // behaviours that outlived their objects
  // Active scene, then survivors, in scene order; rebuilt lazily after the tree changes.
  mutable std::vector<Behaviour*> behaviours_;
  mutable bool behaviourListDirty_ = false;
  std::vector<Behaviour*> stepList_;  // snapshot walked by the step loops
  std::unordered_map<std::uint64_t, BehaviourState> states_;
  SequenceRunner sequences_{*this};
  TimerQueue timers_;
  std::vector<Behaviour*> pendingStarts_;
  std::vector<SceneObject*> pendingDestroys_;
  ContactTable contacts_;
  std::optional<int> pendingLoad_;
  std::uint64_t nextBehaviourId_ = 1;
  double frameRate_ = 60;
  float listenerVolume_ = 1;
  int flushDepth_ = 0;
  std::uint64_t hierarchyVersion_ = 1;
  std::uint64_t poseStamps_ = 0;
  std::uint64_t treeVersion_ = 1;
  std::uint64_t orderedAt_ = 0;  // the hierarchy version the objects' order keys were made at
};

}  // namespace nh
