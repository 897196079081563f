#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GameFixture.h"
#include "ads/AdManager.h"
#include "ads/AdsManager.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection.h"
#include "frontend/LevelSelectionM3.h"
#include "missions/GameManager.h"
#include "missions/Player.h"
#include "platform/components/Animator.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Camera.h"
#include "platform/components/Collider.h"
#include "platform/components/CutscenePlayer.h"
#include "platform/components/MeshRenderer.h"
#include "platform/components/Rigidbody.h"
#include "platform/kits/ChaseCamera.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/WaypointFollower.h"
#include "state/PrefKeys.h"

namespace nh {

// A small mission scene built by code: a manager with every reference the truck's triggers and
// the rule zones use, one truck carrying `Player`, and volumes made on demand. The saved mode is
// one the manager sets nothing up for, so only the truck's own steps change the scene.
class MissionFixture : public GameFixture {
 protected:
  static constexpr int kNoMode = 9;
  static constexpr int kAssets = 56;
  static constexpr int kPanels = 7;
  static constexpr double kMargin = 0.05;  // seconds either side of an instant

  void SetUp() override {
    headlessPhysics = true;  // volumes stand where the test makes them, overlapping at will
    GameFixture::SetUp();
    LevelSelection::LevelNo = 0;
    LevelSelectionM3::LevelNo = 0;
    build();
  }

  // A fresh process and scene, for the next row of a table.
  void rebuild(int cityLevel = 0, int schoolLevel = 0) {
    restart(true);
    LevelSelection::LevelNo = cityLevel;
    LevelSelectionM3::LevelNo = schoolLevel;
    build();
  }

  // The same scene after the boot screens have run on a device of `memoryMB` (the memory flag is
  // set above 3900 MB): the ad managers exist, a bottom-left banner stands and the interstitial
  // slots have loaded, so the truck's ad requests show in the log.
  void rebuildWithAds(int memoryMB, int cityLevel = 0, int schoolLevel = 0) {
    restart(true);
    device().setMemoryOverrideMB(memoryMB);
    load("loadingscene1");
    load("loadingscene");
    ASSERT_NE(AdsManager::instance, nullptr);
    ASSERT_NE(AdManager::Instance, nullptr);
    AdsManager::instance->showWexaRectangleBannerBottomLeft();
    advance(2);  // seconds; every slot's simulated load takes 1 s
    LevelSelection::LevelNo = cityLevel;
    LevelSelectionM3::LevelNo = schoolLevel;
    build();
  }

  void build() {
    Garage::_index = 0;
    prefs().setInt(keys::Modes, kNoMode);
    auto scene = engine->makeScene("scene_night", engine->scenes().buildIndexOf("scene_night"));
    Scene& s = *scene;

    SceneObject* gameRoot = s.createRoot("Game");
    game = add<GameManager>(gameRoot, "GameManager");

    SceneObject* assets = s.createRoot("Assets");
    for (int i = 0; i < kAssets; ++i) {
      SceneObject* a = child(assets, "A" + std::to_string(i), i == 4 || i == 11 || i == 46);
      game->Assets.push_back(a);
    }
    add<Camera>(asset(4), "Camera");
    add<AudioSource>(child(asset(10), "Arrow", false), "AudioSource");
    for (int i : {25, 27, 51, 52}) add<Animator>(asset(i), "Animator")->setEnabled(false);

    SceneObject* canvas = s.createRoot("Canvas");
    for (int i = 0; i < kPanels; ++i) {
      game->Panels_.push_back(child(canvas, "P" + std::to_string(i), false));
    }
    game->ui = child(canvas, "UI", true);
    game->addition = child(canvas, "Addition", false);
    game->deeduction = child(canvas, "Deeduction", false);
    game->speed_Limit = child(canvas, "SpeedLimit", false);
    game->m2_CompImg = child(canvas, "CompImg", false);
    game->redlinee = child(canvas, "Redline", false);

    game->brexcam = s.createRoot("Rig");
    chase = add<ChaseCamera>(game->brexcam, "ChaseCamera");
    add<Animator>(game->brexcam, "Animator");

    SceneObject* trucks = s.createRoot("Trucks");
    truck = child(trucks, "Truck0", true);
    truck->setTag("Player");
    add<BoxCollider>(truck, "BoxCollider");
    body = add<Rigidbody>(truck, "Rigidbody");
    controller = add<VehicleController>(truck, "VehicleController");
    player = add<Player>(truck, "Player");
    player->Game = game;
    child(truck, "FinishCam", false);
    add<AudioSource>(child(truck, "FinishItem", false), "AudioSource");
    child(truck, "Glide2", true);
    child(truck, "Glide3", true);
    game->Player.push_back(truck);

    SceneObject* trailers = s.createRoot("Trailers");
    game->Trailer = {child(trailers, "Trailer0", true), child(trailers, "Trailer1", false)};

    SceneObject* points = s.createRoot("Points");
    for (int i = 0; i < 6; ++i) {
      SceneObject* p = child(points, "X" + std::to_string(i), true);
      p->setPosition({100.0f * static_cast<float>(i + 1), 0, 0});
      game->Post_Extra.push_back(p);
    }

    SceneObject* cutscenes = s.createRoot("Cutscenes");
    for (int i = 0; i < 3; ++i) {
      SceneObject* d = child(cutscenes, "D" + std::to_string(i), true);
      auto* player = add<CutscenePlayer>(d, "CutscenePlayer");
      player->setEnabled(false);
      game->director.push_back(player);
      game->m3_CutScenes.push_back(child(cutscenes, "M" + std::to_string(i), i == 1 || i == 2));
    }
    game->offraod_Inst.push_back(child(cutscenes, "OffroadInst", false));

    SceneObject* voices = s.createRoot("Voices");
    auto voice = [&](const char* name) {
      auto* source = add<AudioSource>(child(voices, name, true), "AudioSource");
      source->clip = {name};
      return source;
    };
    game->good_Job = voice("good_Job");
    game->turn_left = voice("turn_left");
    game->turn_right = voice("turn_right");
    game->go = voice("go");
    game->stopp = voice("stopp");
    game->tl = voice("tl");
    game->tr = voice("tr");
    game->slow_Speed = voice("slow_Speed");
    game->stopp00 = voice("stopp00");

    engine->runScene(std::move(scene));
    events();  // start-up lines are not the tests' business
  }

  // --- scene content made on demand ----------------------------------------------------------

  // A trigger volume with a tag, at the root of the running scene.
  SceneObject& volume(const std::string& tag, const std::string& name = "Volume") {
    SceneObject* v = engine->createObject(name);
    v->setTag(tag);
    add<BoxCollider>(v, "BoxCollider")->isTrigger = true;
    return *v;
  }
  // A "DL" zone: its own mesh renderer and one on child 0, both hidden.
  SceneObject& dlZone() {
    SceneObject& v = volume("DL", "DLZone");
    add<MeshRenderer>(&v, "MeshRenderer")->setEnabled(false);
    add<MeshRenderer>(engine->createObject("Mesh", &v), "MeshRenderer")->setEnabled(false);
    return v;
  }
  // A walker on a path: follower, audio source (off) and an animated child 0.
  SceneObject& walker() {
    SceneObject& w = volume("Okay1", "Walker");
    add<WaypointFollower>(&w, "WaypointFollower");
    add<AudioSource>(&w, "AudioSource")->setEnabled(false);
    add<Animator>(engine->createObject("Body", &w), "Animator");
    return w;
  }

  template <class T>
  T* add(SceneObject* o, const char* className) {
    return static_cast<T*>(o->addComponent(engine->registry().create(className)));
  }

  // --- trigger events, as the physics would deliver them --------------------------------------

  void enter(SceneObject& v) { engine->triggerEnter(v, *truck); }
  void leave(SceneObject& v) { engine->triggerExit(v, *truck); }

  // --- looking -------------------------------------------------------------------------------

  SceneObject* asset(int i) const { return game->Assets[static_cast<std::size_t>(i)]; }
  SceneObject* panel(int i) const { return game->Panels_[static_cast<std::size_t>(i)]; }
  static bool on(const SceneObject* o) { return o->activeInHierarchy(); }
  template <class C>
  static bool enabled(const SceneObject* o) {
    return o->get<C>()->enabled();
  }
  bool placedAt(const SceneObject* o, int point) const {
    return (o->position() - game->Post_Extra[static_cast<std::size_t>(point)]->position())
               .length() < 1e-3f;
  }
  bool truckAt(int point) const { return placedAt(truck, point); }
  bool trailerAt(int point) const { return placedAt(game->Trailer[0], point); }
  // "audio-play" lines of one voice still in the log (taking them).
  int plays(const char* voice) {
    int n = 0;
    for (const auto& line : engine->events().take("audio-play")) {
      if (line.find("/Voices/" + std::string(voice) + " ") != std::string::npos) ++n;
    }
    return n;
  }
  // Log lines so far that begin with `prefix` ("interstitial-show", "banner-hide BottomLeft").
  int logged(std::string_view prefix) const {
    int n = 0;
    for (const auto& line : engine->events().entries()) n += line.starts_with(prefix);
    return n;
  }
  bool reloaded() const { return engine->events().count("scene-load") > 0; }
  double now() const { return engine->time().time; }
  void advanceTo(double t) {
    if (t > now()) advance(t - now());
  }

  // One row of a course of events: what must hold from `at` seconds after the entry on, and
  // must not hold just before it.
  struct Instant {
    double at;
    const char* what;
    std::function<bool()> holds;
  };
  void expectCourse(double t0, const std::vector<Instant>& course) {
    for (const Instant& i : course) {
      advanceTo(t0 + i.at - kMargin);
      EXPECT_FALSE(i.holds()) << i.what << ": already just before " << i.at << " s";
      advanceTo(t0 + i.at + kMargin);
      EXPECT_TRUE(i.holds()) << i.what << ": not at " << i.at << " s";
    }
  }

  GameManager* game = nullptr;
  SceneObject* truck = nullptr;
  Player* player = nullptr;
  Rigidbody* body = nullptr;
  VehicleController* controller = nullptr;
  ChaseCamera* chase = nullptr;

 private:
  SceneObject* child(SceneObject* parent, const std::string& name, bool active) {
    auto* c = parent->addChild(std::make_unique<SceneObject>(*engine, name));
    c->setActive(active);
    return c;
  }
};

}  // namespace nh
