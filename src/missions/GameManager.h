#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneAccess.h"

namespace nh {

class AudioSource;
class Camera;
class CutscenePlayer;
class Text;

// Manager of the mission scene ("scene_night"). Turns the saved mode and the chosen level into a
// running mission at scene start (off-road stages, city levels with their intro cutscenes, school
// lessons), glides the camera after an off-road delivery, and owns level end, pause and navigation.
// `Player` and the rule zones hold a reference to it and switch its objects by index.
class GameManager : public Behaviour {
 public:
  // Editor-filled references, in declaration order.
  std::vector<SceneObject*> Level;         // city level roots, one per level index
  std::vector<SceneObject*> levelM3;       // school lesson roots, one per lesson index
  std::vector<SceneObject*> Pos;           // city truck spawn points
  std::vector<SceneObject*> pos_Triler;    // city trailer spawn points
  std::vector<SceneObject*> Pos1;          // off-road truck spawn points, one per stage 0..10
  std::vector<SceneObject*> Pos2;          // school truck spawn points, one per lesson
  std::vector<SceneObject*> pos_Triler1;   // off-road trailer spawn points, one per stage 0..10
  std::vector<SceneObject*> pos_Triler2;   // school trailer spawn points, one per lesson
  std::vector<SceneObject*> Player;        // trucks, one per garage vehicle index
  std::vector<SceneObject*> Trailer;       // 0: the usual trailer, 1: city level 2's trailer
  std::vector<SceneObject*> Assets;        // cutscene cameras, props and effects by index
  std::vector<SceneObject*> Panels_;       // UI panels (indexes below)
  std::vector<SceneObject*> Post_Extra;    // mid-level re-placement points (Player's camera views)
  std::vector<SceneObject*> Btn_Music;     // 0 shown while in-game music is on, 1 while off
  std::vector<SceneObject*> trigger;       // off-road finish volumes; k-1 saves stage k
  std::vector<SceneObject*> in_lvl_obj;    // not read
  std::vector<SceneObject*> insts;         // school instruction panels, one per lesson
  std::vector<SceneObject*> offraod_Inst;  // off-road instruction objects
  std::vector<SceneObject*> m3_CutScenes;  // school cutscene roots
  std::vector<CutscenePlayer*> director;   // level-specific cutscene players
  float Skyboxspeed = 0;                   // not read
  AudioSource* HornTruck = nullptr;
  AudioSource* good_Job = nullptr;
  AudioSource* turn_left = nullptr;
  AudioSource* turn_right = nullptr;
  AudioSource* go = nullptr;
  AudioSource* stopp = nullptr;
  AudioSource* tl = nullptr;
  AudioSource* tr = nullptr;
  AudioSource* slow_Speed = nullptr;
  AudioSource* stopp00 = nullptr;
  SceneObject* brexcam = nullptr;  // chase camera rig (ChaseCamera + Animator)
  SceneObject* listner0 = nullptr;
  SceneObject* Offroad = nullptr;
  SceneObject* city = nullptr;
  SceneObject* ui = nullptr;  // driving controls and HUD
  SceneObject* trafficc = nullptr;
  SceneObject* main_Part = nullptr;
  SceneObject* city00 = nullptr;
  SceneObject* m2_CompImg = nullptr;
  SceneObject* gasStation = nullptr;  // not read
  SceneObject* deeduction = nullptr;
  SceneObject* addition = nullptr;
  SceneObject* m3_SB = nullptr;
  SceneObject* redlinee = nullptr;
  SceneObject* mobile_Drag = nullptr;
  SceneObject* speed_Limit = nullptr;
  Camera* myCamera = nullptr;
  std::vector<Text*> LevelNO;  // level-number displays
  bool Cam0 = false;           // camera glide toward truck child 2
  bool Cam1 = false;           // camera glide toward truck child 3

  // Panels_ indexes.
  static constexpr int kTransitionPanel = 0;
  static constexpr int kCompletePanel = 1;
  static constexpr int kPausePanel = 2;
  static constexpr int kWaitPanel = 3;
  static constexpr int kLoadingPanel = 4;
  static constexpr int kFailedPanel = 5;
  static constexpr int kLessonCompletePanel = 6;

  // Engine steps.
  void start() override;
  void frame() override;

  // Set-up and mode dispatch.
  void CamMOve0();
  void CamMOve01();
  void DelayInst();
  void NextTrailer();
  Sequence OffroadMOde();
  Sequence Mode03();
  Sequence MOdeOn();
  void AdsDelayOff();
  void HornPlay();
  void HornStop();
  void TruckMusicPlay();
  void TruckMusciStop();

  // Level intros and school sequences.
  void Skip();
  void SKIPL1();
  void Cam_L1ViewShowroom();
  void L2_LoadAnimation();
  Sequence DelayForCam_L1Showroom();
  Sequence DelayForCam_L1Skp();
  Sequence DelayForL2_oadingAnimation();
  Sequence DelayForL3_oadingAnimation();
  Sequence DelayFor4();
  Sequence DelayForL5();
  Sequence DelayForL6_start();
  Sequence DelayForL7();
  Sequence DelayForL8();
  Sequence DelayForL9();
  Sequence DelayForL10();
  Sequence DelayM3_level3();
  Sequence DelayM3_level4();
  void Level3_M3();
  void M3StartEngine();
  Sequence M3StartEngineDelay();

  // Level end, pause and navigation.
  void Gamecomplete();
  void GamecompleteM3();
  void Next();
  void NextM3();
  void DelayNext();
  void DelayNext0();
  void Levels();
  void Home();
  void DelayHome();
  void Reply();
  void DelayReplay();
  void Puasegame();
  void AdsDelayOffPause();
  void Resume();
  void DelayComplete();
  void DelayPuase();
  void DelayResume();

  // The selected truck, Player[Garage._index]; nullptr when the scene lacks it.
  SceneObject* truck() const;

  static void describe(ClassBuilder<GameManager>& c);

 private:
  void runCitySetup(int level);
  void coupleTrailer(int index);
  void placeOffroad(int stage);
  void handOverDrivingCamera();
  void setTruckDrag(float drag);
  void restoreTrackByTmusic();
  void showLevelNumber(int level);
  void glideToward(SceneObject* target, float t);
  SceneObject* asset(int i) const { return safe::at(Assets, i); }
  SceneObject* panel(int i) const { return safe::at(Panels_, i); }
};

}  // namespace nh
