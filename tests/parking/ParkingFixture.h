#pragma once

#include <string>

#include "GameFixture.h"
#include "audio/SoundManager.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection_Parking.h"
#include "parking/GameManagerParking.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Button.h"
#include "platform/components/Rigidbody.h"
#include "platform/core/SceneAccess.h"
#include "state/PrefKeys.h"

namespace nh {

// The parking scene with the music and interstitial managers that the boot screens leave behind,
// planted before the scene loads.
class ParkingFixture : public GameFixture {
 protected:
  static constexpr const char* kMenuTrack = "menu_track";
  static constexpr const char* kParkingTrack = "parking_track";

  // A music manager whose one source plays the menu track, as the main menu leaves it.
  void plantMusic() {
    SceneObject* o = engine->createObject("Music");
    auto* source =
        static_cast<AudioSource*>(o->addComponent(engine->registry().create("AudioSource")));
    auto* sound =
        static_cast<SoundManager*>(o->addComponent(engine->registry().create("SoundManager")));
    sound->menuSound = {kMenuTrack};
    sound->game1 = {kParkingTrack};
    source->clip = {kMenuTrack};
    source->play();
  }
  // An interstitial manager whose slots load 1 s after asking.
  void plantInterstitials() {
    SceneObject* o = engine->createObject("Ads");
    o->addComponent(engine->registry().create("AdManager"));
  }

  void loadParking(int level, int truck = 0) {
    LevelSelection_Parking::LevelNo = level;
    Garage::_index = truck;
    truckIndex_ = truck;
    load("scenenightParking");
  }

  GameManagerParking& game() const { return *behaviour<GameManagerParking>(); }
  std::string truckPath() const { return "/Trucks/Truck" + std::to_string(truckIndex_); }
  SceneObject& truck() const { return at(truckPath()); }
  float drag() const { return truck().get<Rigidbody>()->drag; }
  std::string levelPath() const {
    return "/Levels/Level" + std::to_string(LevelSelection_Parking::LevelNo + 1);
  }
  // Delivers the truck's entry into a volume of the current level ("Finish", "FailVolumes/...").
  void enter(const std::string& volume) { enterObject(at(levelPath() + "/" + volume)); }
  void enterObject(SceneObject& volume) { engine->triggerEnter(volume, truck()); }

  // Bit i set when `Panels`[i] is shown; -1 when the parking scene is gone.
  int shownPanels() const {
    const auto* manager = behaviour<GameManagerParking>();
    if (!manager) return -1;
    int mask = 0;
    for (int i = 0; i < 7; ++i) {
      SceneObject* p = safe::at(manager->Panels, i);
      if (p && p->activeInHierarchy()) mask |= 1 << i;
    }
    return mask;
  }
  bool uiShown() const {
    const SceneObject* ui = find("/Canvas/ParkingUI");
    return ui && ui->activeInHierarchy();
  }
  double timeScale() const { return engine->time().timeScale; }

  // Uses a control of the scene as a player would, then lets the step end.
  void click(const std::string& path) {
    at(path).get<Button>()->click();
    engine->flush();
  }

  AudioSource& musicSource() const { return *at("/Music").get<AudioSource>(); }
  int interstitialsShown() { return static_cast<int>(events("interstitial-show").size()); }
  // Takes the log lines of the kind of `line` (its first word) and counts those equal to it.
  int countEvents(const std::string& line) {
    int n = 0;
    for (const auto& e : events(line.substr(0, line.find(' ')))) n += (e == line);
    return n;
  }

 private:
  int truckIndex_ = 0;
};

// Panel bits by role.
inline constexpr int kComplete = 1 << GameManagerParking::kCompletePanel;
inline constexpr int kFailed = 1 << GameManagerParking::kFailedPanel;
inline constexpr int kPause = 1 << GameManagerParking::kPausePanel;
inline constexpr int kWait = 1 << GameManagerParking::kWaitOverlay;
inline constexpr int kLoading = 1 << GameManagerParking::kLoadingPanel;
inline constexpr int kFailurePicture = 1 << GameManagerParking::kFailurePicture;
inline constexpr int kFinishPanel = 1 << GameManagerParking::kFinishPanel;

}  // namespace nh
