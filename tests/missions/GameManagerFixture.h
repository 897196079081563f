#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection.h"
#include "frontend/LevelSelectionM3.h"
#include "frontend/loadingscene1.h"
#include "missions/GameManager.h"
#include "platform/components/Animator.h"
#include "platform/components/AudioListener.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Camera.h"
#include "platform/components/Rigidbody.h"
#include "platform/kits/WaypointFollower.h"
#include "state/PrefKeys.h"

namespace nh {

// The mission scene with its manager at hand: start a mode, step to an instant after load, and
// read the manager's objects by the manager's own references (so the tests follow the scene data).
class GameManagerFixture : public GameFixture {
 public:
  // A state of the scene read through the manager.
  using Probe = std::function<bool(GameManager&)>;

  // One instant of a timetable: `probe` reads `before` just before `at` and `after` just after.
  struct Instant {
    double at;  // seconds of game time after the scene load
    const char* what;
    Probe probe;
    bool before;
    bool after;
  };

  static constexpr double kEps = 0.05;  // seconds either side of an instant (3 frames)

  void startCity(int level, int truck = 0) {
    prefs().setInt(keys::Modes, keys::kModeCity);
    LevelSelection::LevelNo = level;
    Garage::_index = truck;
    loadMission();
  }
  void startSchool(int lesson, int truck = 0) {
    prefs().setInt(keys::Modes, keys::kModeSchool);
    LevelSelectionM3::LevelNo = lesson;
    Garage::_index = truck;
    loadMission();
  }
  void startOffroad(int savedStage = -1, int truck = 0) {
    prefs().setInt(keys::Modes, keys::kModeOffroad);
    if (savedStage >= 0) prefs().setInt(keys::LevelOkay, savedStage);
    Garage::_index = truck;
    loadMission();
  }
  void loadMission() {
    ASSERT_NO_FATAL_FAILURE(load("scene_night"));
    loadedAt_ = engine->time().time;
  }

  // A persistent manager as the boot scene leaves it: a surviving object carrying it. Call before
  // the load. nullptr when the class is not registered.
  SceneObject* placeManager(const std::string& cls) {
    auto c = engine->registry().create(cls);
    if (!c) return nullptr;
    SceneObject* o = engine->createObject(cls + "Object");
    if (cls == "SoundManager") o->addComponent(engine->registry().create("AudioSource"));
    o->addComponent(std::move(c));
    o->surviveSceneLoads();
    return o;
  }

  // Takes the log lines of `kind` ("audio-play") and counts those about the object at `path`.
  std::size_t eventsAbout(std::string_view kind, const std::string& path) {
    std::size_t n = 0;
    for (const auto& e : events(kind)) n += e.rfind(std::string(kind) + " " + path, 0) == 0;
    return n;
  }

  GameManager& gm() {
    auto* g = behaviour<GameManager>();
    if (!g) throw std::runtime_error("no GameManager in the active scene");
    return *g;
  }
  double sinceLoad() const { return engine->time().time - loadedAt_; }
  // Steps forward to `t` seconds after the load (never backwards).
  void advanceTo(double t) {
    const double left = t - sinceLoad();
    if (left > 0) advance(left);
  }

  // Checks a timetable: every instant just before and just after, in time order.
  void checkTimetable(std::vector<Instant> table) {
    std::stable_sort(table.begin(), table.end(),
                     [](const Instant& a, const Instant& b) { return a.at < b.at; });
    for (std::size_t i = 0; i < table.size();) {
      const double t = table[i].at;
      std::size_t j = i;
      while (j < table.size() && table[j].at == t) ++j;
      advanceTo(t - kEps);
      for (std::size_t k = i; k < j; ++k) {
        EXPECT_EQ(table[k].probe(gm()), table[k].before) << table[k].what << " just before " << t;
      }
      advanceTo(t + kEps);
      for (std::size_t k = i; k < j; ++k) {
        EXPECT_EQ(table[k].probe(gm()), table[k].after) << table[k].what << " just after " << t;
      }
      i = j;
    }
  }

  // --- probes -----------------------------------------------------------------------------------
  static bool on(SceneObject* o) { return o && o->activeInHierarchy(); }
  static Probe asset(int i) {
    return [i](GameManager& g) { return on(safe::at(g.Assets, i)); };
  }
  static Probe panel(int i) {
    return [i](GameManager& g) { return on(safe::at(g.Panels_, i)); };
  }
  static Probe element(std::vector<SceneObject*> GameManager::*array, int i) {
    return [array, i](GameManager& g) { return on(safe::at(g.*array, i)); };
  }
  static Probe field(SceneObject* GameManager::*member) {
    return [member](GameManager& g) { return on(g.*member); };
  }
  static Probe truck() {
    return [](GameManager& g) { return on(g.truck()); };
  }
  static Probe trailer(int i) { return element(&GameManager::Trailer, i); }
  template <class C>
  static Probe enabledOn(std::function<SceneObject*(GameManager&)> pick) {
    return [pick](GameManager& g) {
      SceneObject* o = pick(g);
      C* c = o ? o->get<C>() : nullptr;
      return c && c->enabled();
    };
  }
  static std::function<SceneObject*(GameManager&)> assetObj(int i) {
    return [i](GameManager& g) { return safe::at(g.Assets, i); };
  }
  static Probe drivingCamera() { return enabledOn<Camera>(assetObj(4)); }
  static Probe drivingListener() { return enabledOn<AudioListener>(assetObj(4)); }
  static Probe chaseAnimator() {
    return enabledOn<Animator>([](GameManager& g) { return g.brexcam; });
  }

  // True when `o` stands exactly where `spawn` does.
  static bool standsAt(SceneObject* o, SceneObject* spawn) {
    if (!o || !spawn) return false;
    const Vec3 a = o->position(), b = spawn->position();
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f &&
           std::abs(a.z - b.z) < 1e-3f;
  }

  double loadedAt_ = 0;
};

}  // namespace nh
