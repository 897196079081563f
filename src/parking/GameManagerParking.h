#pragma once

#include <vector>

#include "platform/components/Animator.h"
#include "platform/components/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneAccess.h"

namespace nh {

// The parking scene's manager: sets up one parking level per scene load and stages every outcome
// and menu action behind a wait overlay or loading panel before the final panel or scene change.
class GameManagerParking : public Behaviour {
 public:
  std::vector<SceneObject*> Player;     // one truck per garage index
  std::vector<SceneObject*> Levels;     // one layout per parking level
  std::vector<SceneObject*> Pos;        // one spawn point per level
  std::vector<SceneObject*> Panels;     // the seven panels, indexes below
  std::vector<SceneObject*> Btn_Music;  // 0: shown while in-game music is on, 1: while off
  SceneObject* parking_UI = nullptr;    // the on-screen driving interface
  SceneObject* brexcam = nullptr;       // the chase camera rig
  Animator* lift = nullptr;             // the lift's animation, enabled by a lift volume
  AudioSource* HornTruckPark = nullptr;

  // Panels by index.
  static constexpr int kCompletePanel = 0;
  static constexpr int kFailedPanel = 1;
  static constexpr int kPausePanel = 2;
  static constexpr int kWaitOverlay = 3;
  static constexpr int kLoadingPanel = 4;
  static constexpr int kFailurePicture = 5;
  static constexpr int kFinishPanel = 6;

  void start() override;
  void DelayInst();
  void DelayInst_ads();
  void TruckMusicPlay();
  void TruckMusciStop();
  void HornPlayPark();
  void HornStopPark();
  void GameComplete();
  void GameFail();
  void DelayComplete();
  void DelayFail();
  void Puasegame();
  void DelayPuase();
  void Resume();
  void DelayResume();
  void Home();
  void DelayHome();
  void levels();
  void Next();
  void Reply();
  void DelayReplay();

  // Guarded scene-data access: an index beyond the array or a missing object gives nullptr, and
  // switching nullptr does nothing.

  static void describe(ClassBuilder<GameManagerParking>& c) {
    c.field("Player", &GameManagerParking::Player)
        .field("Levels", &GameManagerParking::Levels)
        .field("Pos", &GameManagerParking::Pos)
        .field("Panels", &GameManagerParking::Panels, 7)
        .field("Btn_Music", &GameManagerParking::Btn_Music, 2)
        .field("parking_UI", &GameManagerParking::parking_UI)
        .field("brexcam", &GameManagerParking::brexcam)
        .field("lift", &GameManagerParking::lift)
        .field("HornTruckPark", &GameManagerParking::HornTruckPark)
        .op("DelayInst", &GameManagerParking::DelayInst)
        .op("DelayInst_ads", &GameManagerParking::DelayInst_ads)
        .op("TruckMusicPlay", &GameManagerParking::TruckMusicPlay)
        .op("TruckMusciStop", &GameManagerParking::TruckMusciStop)
        .op("HornPlayPark", &GameManagerParking::HornPlayPark)
        .op("HornStopPark", &GameManagerParking::HornStopPark)
        .op("GameComplete", &GameManagerParking::GameComplete)
        .op("GameFail", &GameManagerParking::GameFail)
        .op("DelayComplete", &GameManagerParking::DelayComplete)
        .op("DelayFail", &GameManagerParking::DelayFail)
        .op("Puasegame", &GameManagerParking::Puasegame)
        .op("DelayPuase", &GameManagerParking::DelayPuase)
        .op("Resume", &GameManagerParking::Resume)
        .op("DelayResume", &GameManagerParking::DelayResume)
        .op("Home", &GameManagerParking::Home)
        .op("DelayHome", &GameManagerParking::DelayHome)
        .op("levels", &GameManagerParking::levels)
        .op("Next", &GameManagerParking::Next)
        .op("Reply", &GameManagerParking::Reply)
        .op("DelayReplay", &GameManagerParking::DelayReplay);
  }

 private:
  SceneObject* panel(int index) const { return safe::at(Panels, index); }
  void applyTmusicOnResume();
};

}  // namespace nh
