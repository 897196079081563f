/*
 * Runs a driving scene from set-up to exit in off-road, city or school mode. start() branches on
 * the stored mode: off-road places the rig after a short wait, city waits behind the loading panel
 * until DelayInst() starts an intro that ends by handing over to the driving camera, and school
 * goes through Mode03(). Level numbers are static members of the selection classes, so a reload of
 * the scene finds the number that DelayNext() or DelayNext0() has just raised. Delayed calls and
 * sequences are separate: cancelDelayedCalls() serves the first, stopAllSequences() the second.
 * Delayed calls count game time, so they need a running timeScale.
 */
#include "missions/GameManager.h"

#include <algorithm>
#include <array>
#include <string>

#include "ads/AdManager.h"
#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection.h"
#include "frontend/LevelSelectionM3.h"
#include "frontend/loadingscene1.h"
#include "platform/components/Animator.h"
#include "platform/components/AudioListener.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Camera.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/CutscenePlayer.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/Text.h"
#include "platform/core/GameTime.h"
#include "platform/core/SceneManager.h"
#include "platform/kits/WaypointFollower.h"
#include "platform/services/Device.h"
#include "platform/services/PreferenceStore.h"
#include "state/Cash.h"
#include "state/Drag.h"
#include "state/PrefKeys.h"
#include "state/Services.h"
#include "state/SoundSwitch.h"

namespace nh {

using safe::at;
using safe::setActive;

namespace {

constexpr int kLevelReward = 500;          // coins per completed city level or lesson
constexpr float kGlideRate = 0.3f;         // share of the remaining way per second of game time
constexpr double kCitySetupDelay = 8;      // seconds of game time from scene start to DelayInst
// Must stay below kCitySetupDelay. DelayInst() cancels pending delayed calls at 8 s, so an
// AdsDelayOff due after that would be dropped and the wait panel would stay up over the intro.
constexpr double kInterstitialWait = 5;    // seconds the wait overlay covers an interstitial
constexpr double kRestartPlacement = 0.1;  // seconds from an off-road restart to NextTrailer
constexpr double kNavigationDelay = 4;     // seconds from next / home to the scene change
constexpr double kReplayDelay = 6;         // seconds from replay to the reload
constexpr int kChildGlideFirst = 2;        // truck child the first glide heads for
constexpr int kChildGlideSecond = 3;       // truck child the second glide heads for
constexpr int kDrivingCamera = 4;          // Assets index of the chase rig's camera

// Asset indexes named where the code reads better with a name than with a bare number.
constexpr int kShowroomWalker = 0, kShowroomStaff = 1, kShowroomCamera = 2, kShowroomSet = 3;
// The bare numbers in kCitySetups index the same Assets list: 19 and 21 in row L4 are
// kSignalledJunction and kDepotIntroCamera. Moving an entry of the list means changing both
// places.
constexpr int kYardGate = 5, kLoadingCrane = 6, kYardIntroCamera = 7, kLoadingCloseup = 8;
constexpr int kYardDeliveryMarker = 9, kDeliveryEffects = 10;
constexpr int kConvoyCamera = 13, kConvoy = 14;
constexpr int kDinerIntroCamera = 16, kDinerBanner = 18, kSignalledJunction = 19;
constexpr int kDepotBanner = 20, kDepotIntroCamera = 21;
constexpr int kWarehouseIntroCamera = 28, kHarbourIntroCamera = 29, kQuarryIntroCamera = 32;
constexpr int kRefinery = 34, kRefineryIntroCamera = 35, kFuelDepotTitle = 45;
constexpr int kShowroomOverlay = 42, kLessonRoute = 54, kLessonParkedCars = 55;

// What an intro camera takes from the driving camera Assets[4] at a city set-up.
enum class DrivingCamera { Keep, CameraOff, CameraAndListenerOff };

// One row per city level index: what DelayInst switches before the intro sequence runs. Steps run
// in the column order; -1 marks an empty slot.
struct CitySetup {
  std::array<int, 3> assetsOn;  // activated first
  // Whatever this says, the hand-over at the end of the intro switches ui on.
  bool hideUi;
  int truckSpawn;                    // Pos index; -1: the truck is placed by the intro
  // Trailer 1 serves the convoy level and trailer 0 the others; start() couples both, so a row may
  // choose either.
  int trailer;                       // Trailer index of the level
  int trailerSpawn;                  // pos_Triler index; -1: not placed here
  // When false, the intro has to activate truck and trailer itself, as those of L0 to L2 do.
  bool rigActive;                    // truck and trailer active from the set-up
  std::array<int, 2> assetsOnAfter;  // activated once the rig stands
  // When false, the intro activates brexcam at its hand-over.
  bool chaseRig;                     // brexcam active from the set-up
  DrivingCamera drivingCamera;
  Sequence (GameManager::*intro)();
};

// clang-format off
constexpr std::array<CitySetup, 10> kCitySetups{{
    // assetsOn      hideUi truck trailer at  rigActive assetsOnAfter chaseRig drivingCamera / intro
    // L0: showroom; the truck waits unseen at its spawn until the hand-over
    {{41, 10, -1}, false, 0, 0, 0, false, {42, -1}, false, DrivingCamera::Keep,
     &GameManager::DelayForCam_L1Showroom},
    // L1: loading yard; everything is placed by the intro
    {{41, 9, -1}, false, -1, 0, -1, false, {-1, -1}, false, DrivingCamera::Keep,
     &GameManager::DelayForL2_oadingAnimation},
    // L2: convoy; trailer 1 waits at its spawn, the truck comes at the hand-over
    {{41, 13, 14}, true, -1, 1, 2, false, {-1, -1}, false, DrivingCamera::Keep,
     &GameManager::DelayForL3_oadingAnimation},
    // L3: diner; only the camera of Assets[4] goes, its listener stays
    {{41, 15, -1}, true, 0, 0, 0, true, {-1, -1}, true, DrivingCamera::CameraOff,
     &GameManager::DelayFor4},
    // L4: refinery run
    {{41, 19, 21}, false, 0, 0, 3, true, {36, -1}, true, DrivingCamera::CameraAndListenerOff,
     &GameManager::DelayForL5},
    // L5: fuel depot
    {{41, 19, -1}, false, 2, 0, 4, true, {37, -1}, true, DrivingCamera::CameraAndListenerOff,
     &GameManager::DelayForL6_start},
    // L6: warehouse
    {{41, 26, -1}, false, 3, 0, 5, true, {-1, -1}, true, DrivingCamera::CameraAndListenerOff,
     &GameManager::DelayForL7},
    // L7: harbour
    {{41, 30, -1}, false, 4, 0, 6, true, {-1, -1}, true, DrivingCamera::CameraAndListenerOff,
     &GameManager::DelayForL8},
    // L8: quarry
    {{41, 31, -1}, false, 5, 0, 7, true, {-1, -1}, true, DrivingCamera::CameraAndListenerOff,
     &GameManager::DelayForL9},
    // L9: refinery night delivery
    {{41, 34, -1}, false, 6, 0, 8, true, {36, 37}, true, DrivingCamera::CameraAndListenerOff,
     &GameManager::DelayForL10},
}};
// clang-format on

template <class T>
void enable(SceneObject* o, bool on) {
  // Switches one component and leaves its object active, so a camera can stop drawing while the
  // listener on the same object stays on. A null object or a missing component is skipped, which
  // spares the intros any checks.
  if (!o) return;
  if (auto* c = o->get<T>()) c->setEnabled(on);
}

Animator* animatorOf(SceneObject* o) {
  return o ? o->get<Animator>() : nullptr;
}

SceneObject* childOf(SceneObject* o, int i) {
  // The sign is checked before the cast because -1 as std::size_t would become a huge index.
  return (o && i >= 0) ? o->child(static_cast<std::size_t>(i)) : nullptr;
}

void placeAt(SceneObject* o, SceneObject* spawn) {
  // Without a spawn point the object stays where it is.
  if (o && spawn) o->placeAt(*spawn);
}

}  // namespace

// --- helpers ----------------------------------------------------------------------------------

SceneObject* GameManager::truck() const {
  // The garage's choice selects the entry of Player. Placement, coupling and drag all ask here, so
  // they act on the same truck.
  return at(Player, Garage::_index);
}

// Ties the trailer's joint to the body of the chosen truck. If either object is missing the joint
// keeps its old connection.
void GameManager::coupleTrailer(int index) {
  SceneObject* t = at(Trailer, index);
  SceneObject* body = truck();
  if (!t || !body) return;
  if (auto* joint = t->get<ConfigurableJoint>()) joint->connectedBody = body->get<Rigidbody>();
}

// Puasegame() and Resume() hold and release the truck through this, with drag::kHold and
// drag::kDriving, so a pause does not need to stop game time.
void GameManager::setTruckDrag(float drag) {
  if (SceneObject* t = truck()) {
    if (auto* body = t->get<Rigidbody>()) body->drag = drag;
  }
}

// Undoes what runCitySetup() switches off for CameraAndListenerOff. On the diner level only the
// camera was off, so enabling the listener changes nothing there. The intros of L0 to L2 enable
// the camera alone, because their rows leave the listener untouched.
void GameManager::handOverDrivingCamera() {
  enable<Camera>(asset(kDrivingCamera), true);
  enable<AudioListener>(asset(kDrivingCamera), true);
}

// Pause and level completion request silence without writing Tmusic themselves, so the stored
// choice still tells what to bring back. A value that is neither on nor off requests nothing.
void GameManager::restoreTrackByTmusic() {
  const int tmusic = prefs().getInt(keys::Tmusic);
  if (tmusic == keys::kTmusicOn) request(&SoundManager::PlaymenuSound);
  if (tmusic == keys::kTmusicOff) request(&SoundManager::PlaymenuSoundoff);
}

// Indexes start at 0 and the labels at 1: index 4 is shown as "5", in both texts of LevelNO.
void GameManager::showLevelNumber(int level) {
  const std::string shown = std::to_string(level + 1);
  for (int i = 0; i < 2; ++i) {
    if (Text* t = at(LevelNO, i)) t->text = shown;
  }
}

// --- scene start and mode dispatch --------------------------------------------------------------

void GameManager::start() {
  // The sound switch decides what is heard, not a muted level completion before this scene.
  applySoundSwitch(engine());
  // DelayComplete() and DelayPuase() leave timeScale at 0. Without this reset the delayed set-up
  // calls below would never come due after such a stop.
  time().timeScale = 1;
  device().setTargetFrameRate(0);

  if (myCamera) {
    // The class comes from the boot screen's memory check: 6000 MB gives camfar 2 and a far plane
    // of 280, 4000 MB gives 1 and 180.
    switch (loadingscene1::camfar) {
      case 0:
        myCamera->farClip = 100;
        break;  // world units
      case 1:
        myCamera->farClip = 180;
        break;
      case 2:
        myCamera->farClip = 280;
        break;
      default:
        break;  // the scene's own distance
    }
  }

  // With the music off this only swaps the two buttons; unlike restoreTrackByTmusic() it requests
  // no stop.
  const int tmusic = prefs().getInt(keys::Tmusic);
  if (tmusic == keys::kTmusicOn) {
    request(&SoundManager::PlaymenuSound);
  } else if (tmusic == keys::kTmusicOff) {
    setActive(at(Btn_Music, 1), true);
    setActive(at(Btn_Music, 0), false);
  }

  switch (prefs().getInt(keys::Modes)) {  // a missing key reads 0: off-road
    case keys::kModeOffroad: {
      setActive(Offroad, true);
      setActive(city00, false);
      startSequence("OffroadMOde");
      // A finished route starts over. Deleting the key makes the later reads return 0, so no
      // trigger is hidden below and OffroadMOde() also picks stage 0 when it reads the key a
      // second later. NextTrailer() places the rig at stage 0 before that, after 0.1 s.
      if (prefs().getInt(keys::LevelOkay) == keys::kOffroadRouteDone) {
        prefs().deleteKey(keys::LevelOkay);
        invoke("NextTrailer", kRestartPlacement);
        setActive(asset(kDeliveryEffects), false);
        setActive(asset(kRefinery), true);
      }
      // Stages count from 1 and triggers from 0: with 3 stages reached, trigger[2] is hidden so
      // that it cannot fire again where the truck is put back. 0 means a fresh route and hides
      // none.
      const int reached = prefs().getInt(keys::LevelOkay);
      if (reached >= 1 && reached <= 10) setActive(at(trigger, reached - 1), false);
      break;
    }
    case keys::kModeCity: {
      const int level = LevelSelection::LevelNo;
      // The reverse of the school branch, which needs this animator for the engine start.
      enable<Animator>(brexcam, false);
      setActive(trafficc, false);
      setActive(Offroad, false);
      setActive(city, true);
      setActive(panel(kLoadingPanel), true);
      // The level object, the rig and the intro all come from this call; until then the loading
      // panel covers the scene.
      invoke("DelayInst", kCitySetupDelay);
      // The level's row picks the trailer only later, so both are tied to the truck now.
      coupleTrailer(0);
      coupleTrailer(1);
      // The first level opens without an interstitial. Later ones show the wait panel over the
      // loading panel's time, from 0 to 5 s of the 8 s.
      if (level >= 1) {
        setActive(panel(kWaitPanel), true);
        request(&AdManager::ShowInterstitial);
        invoke("AdsDelayOff", kInterstitialWait);
      } else {
        request(&AdsManager::hideWexaBottomLeftBanner);
      }
      showLevelNumber(level);
      break;
    }
    case keys::kModeSchool: {
      const int lesson = LevelSelectionM3::LevelNo;
      setActive(mobile_Drag, false);
      setActive(asset(kLessonParkedCars), false);
      enable<Animator>(brexcam, true);  // the engine-start camera animation runs on it
      enable<AudioListener>(object(), false);
      // The lesson's scenery is on at once, while Mode03() brings the rig a second later.
      setActive(at(levelM3, lesson), true);
      startSequence(Mode03());
      showLevelNumber(lesson);
      break;
    }
    default:
      break;  // no mode is set up
  }

  // Reached from every mode, including an unknown one.
  request(&AdsManager::hideWexaBottomLeftBanner);
}

// Moves the camera by a share of the way that is left, so it starts fast and slows near the
// target. At 0.02 s per frame the share is 0.02 * 0.3 = 0.006; the clamp keeps a very long frame
// from overshooting. If both flags are set, both glides run in one frame and the second starts
// from where the first left the camera.
void GameManager::frame() {
  const float t = std::clamp(static_cast<float>(time().deltaTime) * kGlideRate, 0.0f, 1.0f);
  if (Cam0) glideToward(childOf(truck(), kChildGlideFirst), t);
  if (Cam1) glideToward(childOf(truck(), kChildGlideSecond), t);
}

// The target is a child of the truck, so it moves while the truck drives and the glide follows it.
// Without a camera or target nothing happens.
void GameManager::glideToward(SceneObject* target, float t) {
  if (!myCamera || !target) return;
  SceneObject* cam = myCamera->object();
  cam->setPosition(lerp(cam->position(), target->position(), t));
  cam->setRotation(slerp(cam->rotation(), target->rotation(), t));
}

// Sets a flag that frame() reads on each frame, so the glide goes on over many frames rather than
// being a single step.
void GameManager::CamMOve0() {
  Cam0 = true;
}
void GameManager::CamMOve01() {
  Cam1 = true;
}

// Ends the city loading phase. The intro started through runCitySetup() is a sequence and not a
// delayed call, so the cancel at the end leaves it running. AdsDelayOff() has already run by then,
// at 5 s.
void GameManager::DelayInst() {
  const int level = LevelSelection::LevelNo;
  enable<AudioListener>(listner0, false);
  setActive(panel(kLoadingPanel), false);
  setActive(at(Level, level), true);
  runCitySetup(level);
  cancelDelayedCalls();  // also drops any navigation delay begun before the set-up
}

// Applies one row of kCitySetups and starts its intro. A level outside the table switches nothing
// and gets no intro.
void GameManager::runCitySetup(int level) {
  if (level < 0 || level >= static_cast<int>(kCitySetups.size())) return;
  const CitySetup& s = kCitySetups[static_cast<std::size_t>(level)];
  SceneObject* trailer = at(Trailer, s.trailer);
  // Empty slots are passed on as -1, so asset() and setActive() have to cope with them.
  for (int a : s.assetsOn) setActive(asset(a), true);
  if (s.hideUi) setActive(ui, false);
  // Placement comes before activation, so the rig first appears at its spawn point.
  if (s.truckSpawn >= 0) placeAt(truck(), at(Pos, s.truckSpawn));
  if (s.trailerSpawn >= 0) placeAt(trailer, at(pos_Triler, s.trailerSpawn));
  if (s.rigActive) {
    setActive(truck(), true);
    setActive(trailer, true);
  }
  for (int a : s.assetsOnAfter) setActive(asset(a), true);
  if (s.chaseRig) setActive(brexcam, true);
  // This follows the activation of brexcam because the intro camera should have the view until the
  // hand-over, even where the chase rig is already active.
  if (s.drivingCamera != DrivingCamera::Keep) enable<Camera>(asset(kDrivingCamera), false);
  if (s.drivingCamera == DrivingCamera::CameraAndListenerOff) {
    enable<AudioListener>(asset(kDrivingCamera), false);
  }
  // The row holds a pointer to a member function; calling it creates the sequence that
  // startSequence() then runs.
  startSequence((this->*s.intro)());
}

// Puts truck and trailer at the same stage of two parallel lists, Pos1 and pos_Triler1. Stage 0 is
// the start of the route and a stage reached, such as 3, uses entry 3 of both. Calling it again
// only moves the rig, so a restart can run it twice.
void GameManager::placeOffroad(int stage) {
  enable<AudioListener>(object(), false);
  setActive(brexcam, true);
  setActive(city, false);
  coupleTrailer(0);
  coupleTrailer(1);
  SceneObject* trailer = at(Trailer, 0);
  placeAt(truck(), at(Pos1, stage));
  placeAt(trailer, at(pos_Triler1, stage));
  setActive(truck(), true);
  setActive(trailer, true);
  setActive(ui, true);
}

// Delayed call of an off-road restart; it always uses the start of the route.
void GameManager::NextTrailer() {
  placeOffroad(0);
}

// Reads the stage after the wait and not before, so it sees the key as start() left it, also when
// start() has just deleted it. The delivery effects that a restart switched off come back on here.
Sequence GameManager::OffroadMOde() {
  co_await wait(1);
  this->placeOffroad(this->prefs().getInt(keys::LevelOkay));
  setActive(this->asset(kDeliveryEffects), true);
}

// Places the rig for the lesson after 1 s. Lesson index 2 is the exception: its truck, trailer and
// camera rig are placed or left as they are but not activated, and Level3_M3() switches them on
// after the cutscene.
Sequence GameManager::Mode03() {
  co_await wait(1);
  const int lesson = LevelSelectionM3::LevelNo;
  if (lesson == 2) {
    setActive(at(this->insts, 2), false);  // its cutscene opens the instructions later
  } else {
    setActive(at(this->insts, lesson), true);
    // Closes the instructions 6 s later, about 7 s after scene start, and then shows m3_SB.
    this->startSequence(this->DelayM3_level3());
  }
  this->coupleTrailer(0);
  SceneObject* trailer = at(this->Trailer, 0);
  placeAt(this->truck(), at(this->Pos2, lesson));
  placeAt(trailer, at(this->pos_Triler2, lesson));
  setActive(this->asset(kSignalledJunction), true);
  // These are the lessons other than 2; an index outside the five activates nothing.
  if (lesson == 0 || lesson == 1 || lesson == 3 || lesson == 4) {
    setActive(this->truck(), true);
    setActive(trailer, true);
    setActive(this->brexcam, true);
  }
}

Sequence GameManager::MOdeOn() {
  co_await wait(3);
  setActive(this->main_Part, true);
}

// Ends the wait overlay that start() and Resume() put up. The pause uses AdsDelayOffPause()
// instead, which leaves the banner alone.
void GameManager::AdsDelayOff() {
  request(&AdsManager::hideWexaBottomLeftBanner);
  setActive(panel(kWaitPanel), false);
}

void GameManager::HornPlay() {
  if (HornTruck) HornTruck->play();
}

void GameManager::HornStop() {
  if (HornTruck) HornTruck->stop();
}

// Stores the choice as well as playing the track, so Resume(), Home(), Reply() and the next scene
// start follow it.
void GameManager::TruckMusicPlay() {
  prefs().setInt(keys::Tmusic, keys::kTmusicOn);
  request(&SoundManager::PlaymenuSound);
}

void GameManager::TruckMusciStop() {
  prefs().setInt(keys::Tmusic, keys::kTmusicOff);
  request(&SoundManager::PlaymenuSoundoff);
}

// --- city intros (times in comments: seconds after scene load) ----------------------------------

void GameManager::Skip() {
  setActive(panel(kTransitionPanel), true);
  invoke("SKIPL1", 2);
}

void GameManager::SKIPL1() {
  stopAllSequences();  // the showroom intro, or a hand-over already under way
  setActive(asset(kShowroomCamera), false);
  startSequence(DelayForCam_L1Skp());
}

void GameManager::Cam_L1ViewShowroom() {
  startSequence(DelayForCam_L1Showroom());
}

void GameManager::L2_LoadAnimation() {
  startSequence(DelayForL2_oadingAnimation());
}

// Showroom intro of level index 0. The numbers in the sequence names start at 1 and the rows of
// kCitySetups at 0, so DelayForL5 belongs to row L4. The noted times include the 8 s before
// DelayInst().
Sequence GameManager::DelayForCam_L1Showroom() {
  co_await wait(5);  // 13 s
  enable<Animator>(this->asset(kShowroomSet), true);
  co_await wait(8);  // 21 s
  enable<WaypointFollower>(this->asset(kShowroomWalker), true);
  enable<Animator>(childOf(childOf(this->asset(kShowroomSet), 0), 0), true);
  enable<Animator>(childOf(this->asset(kShowroomSet), 1), false);
  co_await wait(23);  // 44 s
  // The regular end and the skip share this hand-over, so a change to it affects both.
  this->startSequence(this->DelayForCam_L1Skp());
}

// Swaps the showroom for the driving view under the transition panel. Counted from its own start,
// the rig appears after 1.7 s and the panel goes after 2.7 s. The steps can be repeated, which
// matters because a skip may restart them halfway.
Sequence GameManager::DelayForCam_L1Skp() {
  setActive(this->asset(kShowroomOverlay), false);
  setActive(this->panel(kTransitionPanel), true);
  co_await wait(1.5);  // 45.5 s without a skip
  setActive(this->asset(kShowroomSet), false);
  setActive(this->asset(kShowroomWalker), false);
  setActive(this->asset(kShowroomStaff), false);
  setActive(this->ui, true);
  // The set-up already put the rig at these spawns. Truck and trailer are placed again, and both
  // are activated only after the trailer has its place too.
  placeAt(this->truck(), at(this->Pos, 0));
  co_await wait(0.2);  // 45.7 s
  placeAt(at(this->Trailer, 0), at(this->pos_Triler, 0));
  setActive(this->truck(), true);
  setActive(at(this->Trailer, 0), true);
  setActive(this->asset(kShowroomCamera), false);
  setActive(this->brexcam, true);
  // Only the camera is enabled: the row for this level is DrivingCamera::Keep, so the listener was
  // never switched off.
  enable<Camera>(this->asset(kDrivingCamera), true);
  co_await wait(1);  // 46.7 s
  setActive(this->panel(kTransitionPanel), false);
  co_await stopAll();
}

// Loading yard intro. Its row places neither truck nor trailer, so both get their spawns here,
// under the transition panel that is up from 25.8 s to 30 s. The crane and gate leave before the
// rig is activated in the yard.
Sequence GameManager::DelayForL2_oadingAnimation() {
  co_await wait(2);  // 10 s
  enable<Animator>(this->asset(kYardGate), true);
  co_await wait(4);  // 14 s
  setActive(this->asset(kLoadingCloseup), true);
  co_await wait(8.8);  // 22.8 s
  enable<Animator>(childOf(this->asset(kLoadingCrane), 1), false);
  setActive(this->asset(kLoadingCloseup), false);
  co_await wait(3);  // 25.8 s
  setActive(this->panel(kTransitionPanel), true);
  co_await wait(1);  // 26.8 s
  setActive(this->asset(kLoadingCrane), false);
  setActive(this->asset(kYardGate), false);
  placeAt(this->truck(), at(this->Pos, 0));
  co_await wait(0.2);  // 27 s
  placeAt(at(this->Trailer, 0), at(this->pos_Triler, 0));
  setActive(this->truck(), true);
  setActive(at(this->Trailer, 0), true);
  setActive(this->asset(kYardIntroCamera), false);
  enable<Camera>(this->asset(kDrivingCamera), true);
  setActive(this->brexcam, true);
  setActive(this->asset(kYardDeliveryMarker), true);
  setActive(this->ui, true);
  co_await wait(3);  // 30 s
  setActive(this->panel(kTransitionPanel), false);
  co_await stopAll();
}

// Convoy intro. The set-up has already put trailer 1 at its spawn, so only the truck is placed
// here before both are activated. The panel covers the change from 32 s to 34 s.
Sequence GameManager::DelayForL3_oadingAnimation() {
  co_await wait(24);  // 32 s
  setActive(this->panel(kTransitionPanel), true);
  co_await wait(1);  // 33 s
  enable<Camera>(this->asset(kDrivingCamera), true);
  setActive(this->brexcam, true);
  setActive(this->asset(kConvoyCamera), false);
  setActive(this->asset(kConvoy), false);
  placeAt(this->truck(), at(this->Pos, 0));
  setActive(this->truck(), true);
  setActive(at(this->Trailer, 1), true);
  setActive(this->ui, true);
  co_await wait(1);  // 34 s
  setActive(this->panel(kTransitionPanel), false);
  co_await stopAll();
}

// Diner intro. The rig has stood active at its spawn since the set-up, so the end only removes the
// intro camera and banner and gives back ui and the driving camera.
Sequence GameManager::DelayFor4() {
  co_await wait(1);  // 9 s
  setActive(this->asset(kDinerBanner), true);
  co_await wait(6);  // 15 s
  setActive(this->asset(kDinerIntroCamera), false);
  setActive(this->asset(kDinerBanner), false);
  setActive(this->ui, true);
  this->handOverDrivingCamera();
  co_await stopAll();
}

// Same pattern as the diner, with the depot banner shown from 9 s to 15 s. The row has already
// activated brexcam, so activating it here again changes nothing.
Sequence GameManager::DelayForL5() {
  co_await wait(1);  // 9 s
  setActive(this->asset(kDepotBanner), true);
  co_await wait(6);  // 15 s
  setActive(this->asset(kDepotBanner), false);
  setActive(this->asset(kDepotIntroCamera), false);
  setActive(this->ui, true);
  setActive(this->brexcam, true);
  this->handOverDrivingCamera();
  co_await stopAll();
}

// The first child of this level's own object, Level[5], is switched off together with the title
// before the driving camera takes over.
Sequence GameManager::DelayForL6_start() {
  co_await wait(5.3);  // 13.3 s
  setActive(childOf(at(this->Level, 5), 0), false);
  setActive(this->asset(kFuelDepotTitle), false);
  setActive(this->ui, true);
  this->handOverDrivingCamera();
  co_await stopAll();
}

// This intro and the three after it are one wait followed by the hand-over. The time noted is the
// 8 s set-up delay plus the wait, here 8 + 17 = 25.
Sequence GameManager::DelayForL7() {
  co_await wait(17);  // 25 s
  setActive(this->asset(kWarehouseIntroCamera), false);
  setActive(this->ui, true);
  this->handOverDrivingCamera();
  co_await stopAll();
}

// Switching off the intro camera and enabling the driving camera happen in the same step, with no
// wait between them, so there is no gap without a view.
Sequence GameManager::DelayForL8() {
  co_await wait(13);  // 21 s
  setActive(this->asset(kHarbourIntroCamera), false);
  setActive(this->ui, true);
  this->handOverDrivingCamera();
  co_await stopAll();
}

Sequence GameManager::DelayForL9() {
  co_await wait(11);  // 19 s
  setActive(this->asset(kQuarryIntroCamera), false);
  setActive(this->ui, true);
  this->handOverDrivingCamera();
  co_await stopAll();
}

// Night delivery intro; the refinery itself, switched on by the row, stays in place and only its
// camera goes.
Sequence GameManager::DelayForL10() {
  co_await wait(13);  // 21 s
  setActive(this->asset(kRefineryIntroCamera), false);
  setActive(this->ui, true);
  this->handOverDrivingCamera();
  co_await stopAll();
}

// --- school lessons ---------------------------------------------------------------------------

Sequence GameManager::DelayM3_level3() {
  // The lesson index is read after the wait. Mode03() starts this for most lessons, Level3_M3()
  // for index 2.
  co_await wait(6);
  setActive(at(this->insts, LevelSelectionM3::LevelNo), false);
  setActive(this->m3_SB, true);
}

// Shows the instructions at index 1 from 2 s to 9 s, whatever the current lesson is.
Sequence GameManager::DelayM3_level4() {
  co_await wait(2);
  setActive(at(this->insts, 1), true);
  co_await wait(7);
  setActive(at(this->insts, 1), false);
  setActive(this->m3_SB, true);
}

// Takes over when the cutscene of lesson index 2 ends and makes up for what Mode03() left out. The
// rig is only activated here, because Mode03() has already placed it, and the instructions then
// close after 6 s.
void GameManager::Level3_M3() {
  setActive(at(m3_CutScenes, 2), false);
  setActive(panel(kTransitionPanel), false);
  setActive(brexcam, true);
  setActive(asset(kLessonRoute), true);
  setActive(truck(), true);
  setActive(at(Trailer, 0), true);
  setActive(at(insts, LevelSelectionM3::LevelNo), true);
  startSequence(DelayM3_level3());
}

// Starts the engine animation on brexcam, whose Animator start() enabled for school mode.
// M3StartEngineDelay() finishes it.
void GameManager::M3StartEngine() {
  if (Animator* a = animatorOf(brexcam)) a->setBool("jerk", true);
  device().vibrate();
  setActive(mobile_Drag, true);
  startSequence(M3StartEngineDelay());
}

// Counted from the engine start: "back" is set at 0.5 s, the Animator goes off at 2 s and ui
// appears at 3 s. The flag has to be set while the Animator is still enabled.
Sequence GameManager::M3StartEngineDelay() {
  co_await wait(0.5);
  if (Animator* a = animatorOf(this->brexcam)) a->setBool("back", true);
  co_await wait(1.5);
  enable<Animator>(this->brexcam, false);
  co_await wait(1);
  setActive(this->ui, true);
}

// --- level end, pause and navigation ----------------------------------------------------------

void GameManager::Gamecomplete() {
  // Pays the reward and stores the unlock flag under the current level's number. Each call adds
  // 500 coins again, while writing the flag twice changes nothing, so it should be called once per
  // completed level.
  request(&SoundManager::PlaymenuSoundoff);
  addToCash(prefs(), kLevelReward);
  prefs().setInt(keys::numbered(keys::UnlockLevelPrefix, LevelSelection::LevelNo), keys::kFlagSet);
  setActive(panel(kCompletePanel), true);
  cancelDelayedCalls();
}

// Counterpart of Gamecomplete() for lessons, with its own key prefix, so that city and school
// progress are stored apart.
void GameManager::GamecompleteM3() {
  request(&SoundManager::PlaymenuSoundoff);
  addToCash(prefs(), kLevelReward);
  prefs().setInt(keys::numbered(keys::UnlockLevelM3Prefix, LevelSelectionM3::LevelNo),
                 keys::kFlagSet);
  setActive(panel(kLessonCompletePanel), true);
  cancelDelayedCalls();
}

void GameManager::Next() {
  // DelayComplete() may have stopped game time; with timeScale at 0 the delayed call below would
  // never run.
  time().timeScale = 1;
  request(&AdManager::ShowInterstitial);
  setActive(panel(kWaitPanel), true);
  invoke("DelayNext", kNavigationDelay);
}

void GameManager::NextM3() {
  time().timeScale = 1;
  request(&AdManager::ShowInterstitial);
  // Unlike Next(), this closes the completion panel before the wait panel opens.
  setActive(panel(kLessonCompletePanel), false);
  setActive(panel(kWaitPanel), true);
  invoke("DelayNext0", kNavigationDelay);
}

// Moves on by raising the static level number and reloading the current scene, whose start() reads
// it. With 10 levels, index 8 becomes 9 and reloads, while index 9 goes to the mode selection.
void GameManager::DelayNext() {
  // The size is cast before 1 is subtracted: an empty list gives -1 and leaves for the mode
  // selection, where an unsigned size would wrap to a huge number.
  if (LevelSelection::LevelNo >= static_cast<int>(Level.size()) - 1) {
    Levels();
    return;
  }
  LevelSelection::LevelNo += 1;
  scenes().load(scenes().activeBuildIndex());
}

// Same step for the lessons: with 5 of them, index 4 is the last and leads to the mode selection.
void GameManager::DelayNext0() {
  if (LevelSelectionM3::LevelNo >= static_cast<int>(levelM3.size()) - 1) {
    Levels();
    return;
  }
  LevelSelectionM3::LevelNo += 1;
  scenes().load(scenes().activeBuildIndex());
}

void GameManager::Levels() {
  time().timeScale = 1;
  scenes().load("Modes_Selection");
}

// Brings the track back in case a pause silenced it, then covers the screen until DelayHome()
// changes the scene. The rectangle banner depends on the memory flag; the interstitial is
// requested either way.
void GameManager::Home() {
  restoreTrackByTmusic();
  setActive(panel(kWaitPanel), true);
  if (memoryFlag()) request(&AdsManager::showWexaRectangleBannerBottomLeft);
  request(&AdManager::ShowInterstitial);
  invoke("DelayHome", kNavigationDelay);
}

// The banner that Home() may have requested is hidden here, so it does not carry on into the mode
// selection.
void GameManager::DelayHome() {
  scenes().load("Modes_Selection");
  prefs().setInt(keys::maingarage, keys::kMainGarage);
  request(&AdsManager::hideWexaBottomLeftBanner);
  cancelDelayedCalls();
}

// Reloads without touching the level number, so the same level or lesson starts again. No
// interstitial is requested here.
void GameManager::Reply() {
  restoreTrackByTmusic();
  setActive(panel(kWaitPanel), true);
  invoke("DelayReplay", kReplayDelay);
}

void GameManager::DelayReplay() {
  scenes().load(scenes().activeBuildIndex());
  cancelDelayedCalls();
}

// Pauses by drag and not by timeScale. Game time has to run on, or the delayed call that lifts the
// wait panel off the pause panel after 5 s would not come due.
void GameManager::Puasegame() {
  request(&SoundManager::PlaymenuSoundoff);
  setTruckDrag(drag::kHold);
  setActive(panel(kPausePanel), true);
  setActive(panel(kWaitPanel), true);
  if (memoryFlag()) {
    request(&AdsManager::showWexaRectangleBannerBottomLeft);
  } else {
    request(&AdsManager::hideWexaBottomLeftBanner);
  }
  request(&AdManager::ShowInterstitial);
  invoke("AdsDelayOffPause", kInterstitialWait);
}

void GameManager::AdsDelayOffPause() {
  setActive(panel(kWaitPanel), false);
}

// Releases the truck at once, while the wait panel covers the screen for another 5 s until
// AdsDelayOff().
void GameManager::Resume() {
  setActive(panel(kPausePanel), false);
  setTruckDrag(drag::kDriving);
  restoreTrackByTmusic();
  setActive(panel(kWaitPanel), true);
  invoke("AdsDelayOff", kInterstitialWait);
  request(&AdManager::ShowInterstitial);
}

// Stops game time, unlike Gamecomplete(). Next(), NextM3() and Levels() set it running again.
void GameManager::DelayComplete() {
  setActive(panel(kLoadingPanel), false);
  setActive(panel(kCompletePanel), true);
  time().timeScale = 0;
  cancelDelayedCalls();
}

// A pause that freezes game time; DelayResume() is its counterpart. Delayed calls are cancelled
// because they could not come due while time stands still.
void GameManager::DelayPuase() {
  setActive(panel(kWaitPanel), false);
  setActive(panel(kPausePanel), true);
  time().timeScale = 0;
  cancelDelayedCalls();
}

void GameManager::DelayResume() {
  setActive(panel(kWaitPanel), false);
  setActive(panel(kPausePanel), false);
  time().timeScale = 1;
  cancelDelayedCalls();
}

// --- registration -----------------------------------------------------------------------------

void GameManager::describe(ClassBuilder<GameManager>& c) {
  // The counts fit the indexes used above: Pos has 7 entries for truck spawns 0 to 6, pos_Triler 9
  // for trailer spawns 0 to 8, and Assets 56 with kLessonParkedCars at 55. A new index in
  // kCitySetups may need a larger count here.
  c.field("Level", &GameManager::Level, 10)
      .field("levelM3", &GameManager::levelM3, 5)
      .field("Pos", &GameManager::Pos, 7)
      .field("pos_Triler", &GameManager::pos_Triler, 9)
      .field("Pos1", &GameManager::Pos1, 11)
      .field("Pos2", &GameManager::Pos2, 5)
      .field("pos_Triler1", &GameManager::pos_Triler1, 11)
      .field("pos_Triler2", &GameManager::pos_Triler2, 5)
      .field("Player", &GameManager::Player, 5)
      .field("Trailer", &GameManager::Trailer, 2)
      .field("Assets", &GameManager::Assets, 56)
      .field("Panels_", &GameManager::Panels_, 7)
      .field("Post_Extra", &GameManager::Post_Extra, 6)
      .field("Btn_Music", &GameManager::Btn_Music, 2)
      .field("trigger", &GameManager::trigger, 10)
      .field("in_lvl_obj", &GameManager::in_lvl_obj)
      .field("insts", &GameManager::insts, 5)
      .field("offraod_Inst", &GameManager::offraod_Inst, 1)
      .field("m3_CutScenes", &GameManager::m3_CutScenes, 3)
      .field("director", &GameManager::director, 3)
      .field("Skyboxspeed", &GameManager::Skyboxspeed)
      .field("HornTruck", &GameManager::HornTruck)
      .field("good_Job", &GameManager::good_Job)
      .field("turn_left", &GameManager::turn_left)
      .field("turn_right", &GameManager::turn_right)
      .field("go", &GameManager::go)
      .field("stopp", &GameManager::stopp)
      .field("tl", &GameManager::tl)
      .field("tr", &GameManager::tr)
      .field("slow_Speed", &GameManager::slow_Speed)
      .field("stopp00", &GameManager::stopp00)
      .field("brexcam", &GameManager::brexcam)
      .field("listner0", &GameManager::listner0)
      .field("Offroad", &GameManager::Offroad)
      .field("city", &GameManager::city)
      .field("ui", &GameManager::ui)
      .field("trafficc", &GameManager::trafficc)
      .field("main_Part", &GameManager::main_Part)
      .field("city00", &GameManager::city00)
      .field("m2_CompImg", &GameManager::m2_CompImg)
      .field("gasStation", &GameManager::gasStation)
      .field("deeduction", &GameManager::deeduction)
      .field("addition", &GameManager::addition)
      .field("m3_SB", &GameManager::m3_SB)
      .field("redlinee", &GameManager::redlinee)
      .field("mobile_Drag", &GameManager::mobile_Drag)
      .field("speed_Limit", &GameManager::speed_Limit)
      .field("myCamera", &GameManager::myCamera)
      .field("LevelNO", &GameManager::LevelNO, 2)
      .field("Cam0", &GameManager::Cam0)
      .field("Cam1", &GameManager::Cam1);
  // The strings passed to invoke() match the names registered here, such as "DelayInst" and
  // "AdsDelayOff". Renaming one means changing both, and the compiler does not notice a mismatch.
  c.op("CamMOve0", &GameManager::CamMOve0);
  c.op("CamMOve01", &GameManager::CamMOve01);
  c.op("DelayInst", &GameManager::DelayInst);
  c.op("NextTrailer", &GameManager::NextTrailer);
  c.op("AdsDelayOff", &GameManager::AdsDelayOff);
  c.op("HornPlay", &GameManager::HornPlay);
  c.op("HornStop", &GameManager::HornStop);
  c.op("TruckMusicPlay", &GameManager::TruckMusicPlay);
  c.op("TruckMusciStop", &GameManager::TruckMusciStop);
  c.op("Skip", &GameManager::Skip);
  c.op("SKIPL1", &GameManager::SKIPL1);
  c.op("Cam_L1ViewShowroom", &GameManager::Cam_L1ViewShowroom);
  c.op("L2_LoadAnimation", &GameManager::L2_LoadAnimation);
  c.op("Level3_M3", &GameManager::Level3_M3);
  c.op("M3StartEngine", &GameManager::M3StartEngine);
  c.op("Gamecomplete", &GameManager::Gamecomplete);
  c.op("GamecompleteM3", &GameManager::GamecompleteM3);
  c.op("Next", &GameManager::Next);
  c.op("NextM3", &GameManager::NextM3);
  c.op("DelayNext", &GameManager::DelayNext);
  c.op("DelayNext0", &GameManager::DelayNext0);
  c.op("Levels", &GameManager::Levels);
  c.op("Home", &GameManager::Home);
  c.op("DelayHome", &GameManager::DelayHome);
  c.op("Reply", &GameManager::Reply);
  c.op("DelayReplay", &GameManager::DelayReplay);
  c.op("Puasegame", &GameManager::Puasegame);
  c.op("AdsDelayOffPause", &GameManager::AdsDelayOffPause);
  c.op("Resume", &GameManager::Resume);
  c.op("DelayComplete", &GameManager::DelayComplete);
  c.op("DelayPuase", &GameManager::DelayPuase);
  c.op("DelayResume", &GameManager::DelayResume);
  // start() launches "OffroadMOde" by this name, while the other sequences in this code are
  // started by calling the method.
  c.sequence("OffroadMOde", &GameManager::OffroadMOde);
  c.sequence("Mode03", &GameManager::Mode03);
  c.sequence("MOdeOn", &GameManager::MOdeOn);
  c.sequence("DelayForCam_L1Showroom", &GameManager::DelayForCam_L1Showroom);
  c.sequence("DelayForCam_L1Skp", &GameManager::DelayForCam_L1Skp);
  c.sequence("DelayForL2_oadingAnimation", &GameManager::DelayForL2_oadingAnimation);
  c.sequence("DelayForL3_oadingAnimation", &GameManager::DelayForL3_oadingAnimation);
  c.sequence("DelayFor4", &GameManager::DelayFor4);
  c.sequence("DelayForL5", &GameManager::DelayForL5);
  c.sequence("DelayForL6_start", &GameManager::DelayForL6_start);
  c.sequence("DelayForL7", &GameManager::DelayForL7);
  c.sequence("DelayForL8", &GameManager::DelayForL8);
  c.sequence("DelayForL9", &GameManager::DelayForL9);
  c.sequence("DelayForL10", &GameManager::DelayForL10);
  c.sequence("DelayM3_level3", &GameManager::DelayM3_level3);
  c.sequence("DelayM3_level4", &GameManager::DelayM3_level4);
  c.sequence("M3StartEngineDelay", &GameManager::M3StartEngineDelay);
}
}  // namespace nh
