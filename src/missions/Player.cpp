/*
 * Turns the trigger volumes a truck drives through into mission events: level ends, cutscene
 * views, voice prompts, speed checks and failures. Entry looks the volume's tag up in a table and
 * runs one handler, which may brake the truck, hide the controls or swap cameras, and often starts
 * a sequence or a delayed call that later completes the level, reloads the scene or gives control
 * back. Stay handles walkers, the tunnel and the speed limit; exit undoes some of these effects.
 * The handlers use Game unchecked because the trigger methods test it first.
 */
#include "missions/Player.h"

#include <string>

#include "ads/AdManager.h"
#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection.h"
#include "frontend/LevelSelectionM3.h"
#include "missions/GameManager.h"
#include "missions/TrafficCars.h"
#include "platform/components/Animator.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Camera.h"
#include "platform/components/Collider.h"
#include "platform/components/CutscenePlayer.h"
#include "platform/components/MeshRenderer.h"
#include "platform/components/Rigidbody.h"
#include "platform/core/Engine.h"
#include "platform/kits/ChaseCamera.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/WaypointFollower.h"
#include "state/Cash.h"
#include "state/Drag.h"
#include "state/PrefKeys.h"
#include "state/Services.h"

namespace nh {

namespace {

constexpr int kOffroadReward = 500;  // coins per off-road stage

// Chase camera rig, world units.
constexpr float kCamHeight = 6;
constexpr float kCamDistance = 14;
constexpr float kTunnelCamHeight = 1.5f;
constexpr float kTunnelCamDistance = 7;

// Lessons (school level index) with the short voice prompts and hints.
bool shortPromptLesson(int m) {
  return m == 2 || m == 3 || m == 4;
}
}  // namespace

// In the order the tags are tested; the first match acts.
const std::array<Player::EntryRule, 28> Player::kEntryRules{{
    {"Fail", &Player::onFail},
    {"Car", &Player::onCar},
    {"Finish", &Player::onFinish},
    {"FinishM3", &Player::onFinishM3},
    {"Camview_L3", &Player::onCamviewL3},
    {"cam_restrntview", &Player::onRestaurantView},
    {"oilrefinary", &Player::onOilRefinery},
    {"L6_fillpoint", &Player::onFillPoint},
    {"L7_dooropen", &Player::onDoorOpen},
    {"L9_Cam_Midview", &Player::onMidview},
    {"FinishOffroad", &Player::onOffroadFinish},
    {"FinishOffroad1", &Player::onOffroadFinish},
    {"FinishOffroad2", &Player::onOffroadFinish},
    {"FinishOffroad3", &Player::onOffroadFinish},
    {"FinishOffroad4", &Player::onOffroadFinish},
    {"FinishOffroad5", &Player::onOffroadFinish},
    {"FinishOffroad6", &Player::onOffroadFinish},
    {"FinishOffroad7", &Player::onOffroadFinish},
    {"FinishOffroad8", &Player::onOffroadFinish},
    {"FinishOffroad9", &Player::onOffroadFinish},
    {"FinishOffroad10", &Player::onOffroadFinish},
    {"test", &Player::onTest},
    {"Leftindi", &Player::onLeftIndicatorPrompt},
    {"Righttindi", &Player::onRightIndicatorPrompt},
    {"L1Anim", &Player::onL1Anim},
    {"TrafficSignal", &Player::onTrafficSignal},
    {"Stop", &Player::onStop},
    {"DL", &Player::onDL},
}};

// The off-road stage ends: the stage saved, whether the truck's finish item shows, the sequence.
const std::array<Player::OffroadFinish, 11> Player::kOffroadFinishes{{
    {"FinishOffroad", 1, true, "AdsLoading"},
    {"FinishOffroad1", 2, true, "AdsLoading"},
    {"FinishOffroad2", 3, true, "AdsLoading"},
    {"FinishOffroad3", 4, true, "AdsLoading1"},
    {"FinishOffroad4", 5, true, "AdsLoading"},
    {"FinishOffroad5", 6, true, "AdsLoading"},
    {"FinishOffroad6", 7, true, "AdsLoading1"},
    {"FinishOffroad7", 8, false, "AdsLoading"},
    {"FinishOffroad8", 9, false, "AdsLoading"},
    {"FinishOffroad9", 10, false, "AdsLoading1"},
    {"FinishOffroad10", 11, false, "AdsLoading1"},
}};

// The strings given to invoke() and startSequence() in this class, including those in the
// kOffroadFinishes rows, are the names registered here, so a name has to change in both places at
// once.
void Player::describe(ClassBuilder<Player>& c) {
  c.field("Game", &Player::Game)
      .op("FinishCamDelay", &Player::FinishCamDelay)
      .op("FailDelay", &Player::FailDelay)
      .op("L9Delay0", &Player::L9Delay0)
      .sequence("DelayForLevevlComplete", &Player::DelayForLevevlComplete)
      .sequence("DelayForLevevlCompleteM3", &Player::DelayForLevevlCompleteM3)
      .sequence("DelayForLevevl3View", &Player::DelayForLevevl3View)
      .sequence("DelayForLevevL4View", &Player::DelayForLevevL4View)
      .sequence("DelayForLevevlCompl_L5", &Player::DelayForLevevlCompl_L5)
      .sequence("DelayFor_L6FiiligPoit", &Player::DelayFor_L6FiiligPoit)
      .sequence("DelayForL9Midview", &Player::DelayForL9Midview)
      .sequence("DelayForDoorClose", &Player::DelayForDoorClose)
      .sequence("L1AnimDelay", &Player::L1AnimDelay)
      .sequence("AdsLoading", &Player::AdsLoading)
      .sequence("AdsLoading1", &Player::AdsLoading1)
      .sequence("SpeedSlow", &Player::SpeedSlow)
      .sequence("DL_delay", &Player::DL_delay)
      .sequence("L12AnimDelay", &Player::L12AnimDelay);
}

// --- guarded references ------------------------------------------------------------------------

SceneObject* Player::selectedTruck() const {
  return Game ? safe::at(Game->Player, Garage::_index) : nullptr;
}

VehicleController* Player::selectedController() const {
  return safe::component<VehicleController>(selectedTruck());
}

SceneObject* Player::asset(int i) const {
  return Game ? safe::at(Game->Assets, i) : nullptr;
}
SceneObject* Player::panel(int i) const {
  return Game ? safe::at(Game->Panels_, i) : nullptr;
}

// Acts on the body of the object this component sits on, whereas setSelectedTruckDrag() finds its
// body through the garage index.
void Player::setDrag(float drag) {
  if (auto* body = safe::component<Rigidbody>(object())) body->drag = drag;
}

void Player::setSelectedTruckDrag(float drag) {
  if (auto* body = safe::component<Rigidbody>(selectedTruck())) body->drag = drag;
}

// Rig placement: the selected truck and trailer 0 onto two of the re-placement points.
void Player::placeRig(int truckPoint, int trailerPoint) {
  // The truck and the trailer are checked separately, so a missing point or object leaves only its
  // own half unmoved. For example placeRig(4, 5) puts the truck at Post_Extra[4] and the trailer
  // at Post_Extra[5].
  if (!Game) return;
  SceneObject* truck = selectedTruck();
  SceneObject* truckAt = safe::at(Game->Post_Extra, truckPoint);
  if (truck && truckAt) truck->placeAt(*truckAt);
  SceneObject* trailer = safe::at(Game->Trailer, 0);
  SceneObject* trailerAt = safe::at(Game->Post_Extra, trailerPoint);
  if (trailer && trailerAt) trailer->placeAt(*trailerAt);
}

// Loads the running scene again by its own build index. Whatever the next run needs has to be in
// the preferences before this call, which is why the off-road ends save their stage and pay the
// reward first.
void Player::reloadScene() {
  scenes().load(scenes().activeBuildIndex());
}

void Player::complete() {
  if (Game) Game->Gamecomplete();
}

void Player::setChaseCamera(float height, float distance) {
  if (auto* cam = safe::component<ChaseCamera>(Game ? Game->brexcam : nullptr)) {
    cam->height = height;
    cam->distance = distance;
  }
}

// A halted walker stands (path and animation off) and its audio source is on.
void Player::setWalkerHalted(SceneObject* walker, bool halted) {
  // The path follower and the sound sit on the walker itself, the animation on its first child.
  safe::setEnabled<WaypointFollower>(walker, !halted);
  safe::setEnabled<Animator>(safe::child(walker, 0), !halted);
  safe::setEnabled<AudioSource>(walker, halted);
}

// --- trigger entry -----------------------------------------------------------------------------

void Player::triggerEnter(Collider& other) {
  // Tags are compared whole, so "Finish" does not also catch "FinishM3", and a tag missing from
  // the table does nothing.
  SceneObject* volume = other.object();
  if (!volume || !Game) return;
  for (const EntryRule& rule : kEntryRules) {
    if (volume->tag() == rule.tag) {
      (this->*rule.act)(*volume);
      // Leaving the loop here gives one action per entry and also avoids reading the tag of a
      // volume that the handler may just have destroyed.
      return;
    }
  }
}

// The failed panel opens at once; FailDelay follows 4 s later, closes the wait panel and cancels
// the delayed calls still pending.
void Player::onFail(SceneObject&) {
  setDrag(drag::kHardStop);
  safe::setActive(Game->ui, false);
  invoke("FailDelay", 4);
  safe::setActive(panel(GameManager::kFailedPanel), true);
}

// The car stays frozen while the truck is in its volume; triggerExit() releases it.
void Player::onCar(SceneObject& volume) {
  safe::setCarFrozen(&volume, true);
}

// Common end of city levels and school lessons. Two clocks start here: FinishCamDelay after 2 s,
// which drops the chase rig and requests the ad, and levelComplete(), which opens the completion
// after 12 s. Destroying the volume keeps a second entry from starting both again.
void Player::finishEntry(SceneObject& volume, bool school) {
  invoke("FinishCamDelay", 2);
  safe::setActive(asset(43), true);
  setDrag(drag::kBraking);
  safe::setActive(Game->ui, false);
  startSequence(school ? DelayForLevevlCompleteM3() : DelayForLevevlComplete());
  volume.destroy();
  request(&SoundManager::PlaymenuSoundoff);
}

void Player::onFinish(SceneObject& volume) {
  finishEntry(volume, false);
}
void Player::onFinishM3(SceneObject& volume) {
  finishEntry(volume, true);
}

// Halts driving for a 7 s view of asset 12. DelayForLevevl3View reverses the drag, chase rig and
// controls set here, so a change on one side needs its counterpart on the other.
void Player::onCamviewL3(SceneObject& volume) {
  setDrag(drag::kBraking);
  safe::setActive(Game->brexcam, false);
  safe::setActive(Game->ui, false);
  startSequence(DelayForLevevl3View());
  safe::setActive(asset(12), true);
  volume.destroy();
}

// Same pattern as onCamviewL3, with asset 17 and a 15 s view that DelayForLevevL4View ends.
void Player::onRestaurantView(SceneObject& volume) {
  setDrag(drag::kBraking);
  safe::setActive(Game->brexcam, false);
  safe::setActive(asset(17), true);
  safe::setActive(Game->ui, false);
  startSequence(DelayForLevevL4View());
  volume.destroy();
}

void Player::onOilRefinery(SceneObject& volume) {
  setDrag(drag::kBraking);
  safe::setActive(Game->brexcam, false);
  safe::setActive(asset(44), true);
  safe::setActive(Game->ui, false);
  safe::setEnabled(safe::at(Game->director, 0), true);
  safe::setEnabled<Camera>(asset(4), false);
  // Level index 9 ends here: the rig is moved straight away and L9Delay0 completes the level after
  // 17 s. Any other level continues in DelayForLevevlCompl_L5, which later chooses between
  // completing and driving on.
  if (LevelSelection::LevelNo == 9) {
    invoke("L9Delay0", 17);
    placeRig(4, 5);
  } else {
    startSequence(DelayForLevevlCompl_L5());
  }
  volume.destroy();
}

// The rig is moved to points 2 and 3 right at entry, with the chase rig and the camera of asset 4
// already off. Controls are not given back, because the sequence started here ends in the level's
// completion.
void Player::onFillPoint(SceneObject& volume) {
  setDrag(drag::kBraking);
  safe::setActive(Game->ui, false);
  safe::setActive(asset(22), true);
  safe::setEnabled<Camera>(asset(4), false);
  safe::setActive(Game->brexcam, false);
  placeRig(2, 3);
  startSequence(DelayFor_L6FiiligPoit());
  volume.destroy();
}

void Player::onDoorOpen(SceneObject& volume) {
  safe::setEnabled<Animator>(asset(27), true);
  volume.destroy();
}

// Driving goes on during this 3 s view: drag and controls are left alone, and the volume stays in
// place, so another entry shows the view again.
void Player::onMidview(SceneObject&) {
  safe::setActive(asset(33), true);
  startSequence(DelayForL9Midview());
}

// Shared by the eleven off-road tags; the matching row supplies the stage, the finish item and the
// sequence. For example "FinishOffroad3" saves stage 4, shows child 1 and starts AdsLoading1,
// while "FinishOffroad7" saves 8, leaves child 1 as it is and starts AdsLoading.
void Player::onOffroadFinish(SceneObject& volume) {
  for (const OffroadFinish& row : kOffroadFinishes) {
    if (volume.tag() != row.tag) continue;
    // Switched off first so that the same finish cannot be entered twice during the 15 s before
    // the reload.
    volume.setActive(false);
    prefs().setInt(keys::LevelOkay, row.stage);
    safe::setActive(Game->ui, false);
    if (row.showFinishItem) safe::setActive(safe::child(object(), 1), true);
    safe::setActive(safe::child(asset(10), 0), true);
    safe::setEnabled<AudioSource>(safe::child(object(), 1), false);
    setDrag(drag::kBraking);
    startSequence(row.sequence);
    return;
  }
}

// Forgets the saved off-road stage and reloads at once, with no reward, completion picture or
// waiting time.
void Player::onTest(SceneObject& volume) {
  volume.setActive(false);
  prefs().deleteKey(keys::LevelOkay);
  safe::setActive(Game->ui, false);
  setDrag(drag::kBraking);
  safe::setActive(safe::child(asset(10), 0), true);
  safe::setEnabled<AudioSource>(safe::child(object(), 1), false);
  reloadScene();
}

// Lessons 2 to 4 get the short voice prompt, lesson 1 an on-screen hint, every other level the
// long prompt.
void Player::indicatorPrompt(AudioSource* shortPrompt, int hintAsset, AudioSource* longPrompt) {
  // For the left zone this means: lesson 3 plays tl, lesson 1 shows asset 49, and lesson 5 plays
  // turn_left.
  const int m = LevelSelectionM3::LevelNo;
  if (shortPromptLesson(m)) {
    safe::play(shortPrompt);
  } else if (m == 1) {
    safe::setActive(asset(hintAsset), true);
  } else {
    safe::play(longPrompt);
  }
}

void Player::onLeftIndicatorPrompt(SceneObject&) {
  indicatorPrompt(Game->tl, 49, Game->turn_left);
}

void Player::onRightIndicatorPrompt(SceneObject&) {
  indicatorPrompt(Game->tr, 48, Game->turn_right);
}

// Asset 11, the cutscene root and the chase rig are switched over here and put back by L1AnimDelay
// 23 s later, together with the driving drag.
void Player::onL1Anim(SceneObject&) {
  setDrag(drag::kSlowing);
  safe::setActive(asset(11), false);
  safe::setActive(safe::at(Game->m3_CutScenes, 0), true);
  safe::setActive(Game->brexcam, false);
  startSequence(L1AnimDelay());
}

// The transition panel raised here stays up for 2 s, until L12AnimDelay takes it down and switches
// the cutscene on. The volume is only deactivated, not destroyed.
void Player::onTrafficSignal(SceneObject& volume) {
  setDrag(drag::kSignal);
  safe::setActive(panel(GameManager::kTransitionPanel), true);
  safe::setActive(asset(11), false);
  startSequence(L12AnimDelay());
  volume.setActive(false);
}

// The tests exclude each other, so at most one sound plays; a lesson index other than 1, 2 or 4
// passes without any reaction.
void Player::onStop(SceneObject&) {
  const int m = LevelSelectionM3::LevelNo;
  if (m == 2) safe::play(Game->good_Job);
  if (m == 4) safe::play(Game->stopp00);
  if (m == 1) {
    safe::play(Game->stopp);
    safe::setEnabled<Animator>(asset(52), true);
  }
}

// Makes the volume and its first child visible through their renderers and starts the blinking of
// asset 53. Both last until triggerExit() hides the renderers and stops the sequences.
void Player::onDL(SceneObject& volume) {
  safe::setEnabled<MeshRenderer>(safe::child(&volume, 0), true);
  safe::setEnabled<MeshRenderer>(&volume, true);
  safe::setActive(Game->deeduction, true);
  startSequence(DL_delay());
}

// --- trigger stay and exit ---------------------------------------------------------------------

void Player::triggerStay(Collider& other) {
  // Runs repeatedly while the contact lasts, so what is done here must bear repetition: the walker
  // and camera settings just write the same values again, and speedCheck() guards its own warning.
  SceneObject* volume = other.object();
  if (!volume || !Game) return;
  if (volume->tag() == "Okay1") setWalkerHalted(volume, true);
  if (volume->tag() == "Tunnel0") {
    setChaseCamera(kTunnelCamHeight, kTunnelCamDistance);
  } else if (volume->tag() == "SpeedLimit") {
    speedCheck();
  }
}

// Above kWarnAboveKmh a warning starts, above kFailAboveKmh the truck is also held and the level
// fails 4 s later, and below kWarnAboveKmh the warning is cleared. Between the two limits, and at
// exactly either one, a running warning simply goes on. A missing controller counts as speed 0 and
// therefore clears.
void Player::speedCheck() {
  auto speed = [this] {
    VehicleController* c = selectedController();
    return c ? c->speedKmh() : 0.0f;
  };
  // One warning at a time: it repeats by itself until cleared.
  if (speed() > kWarnAboveKmh && warningsRunning_ == 0) startSequence(SpeedSlow());
  const float now = speed();
  if (now > kFailAboveKmh) {
    // Holds the truck whose speed was measured, found by the garage index as in
    // selectedController().
    setSelectedTruckDrag(drag::kHold);
    safe::setActive(panel(GameManager::kWaitPanel), true);
    safe::setActive(Game->ui, false);
    invoke("FailDelay", 4);
    clearSpeedWarning();
  } else if (now < kWarnAboveKmh) {
    clearSpeedWarning();
  }
}

void Player::clearSpeedWarning() {
  // A silent source has nothing to stop; this keeps the check quiet while driving slowly.
  if (Game->slow_Speed && Game->slow_Speed->isPlaying()) Game->slow_Speed->stop();
  safe::setActive(Game->speed_Limit, false);
  // Every running SpeedSlow sees its epoch gone stale and ends at its next step.
  ++warningEpoch_;
  // Reset here without waiting for the stale sequences to end, so that speeding again can start a
  // new warning at the next check.
  warningsRunning_ = 0;
}

Sequence Player::triggerExit(Collider& other) {
  SceneObject* volume = other.object();  // read before any wait
  if (!volume || !Game) co_return;
  // Copied before any wait, because the later comparisons must still work if the volume is
  // destroyed in the meantime.
  const std::string tag = volume->tag();
  if (tag == "Okay1") {
    co_await wait(5);
    // The walker stays halted for 5 s after the truck has left; it may be gone by then, hence the
    // test.
    if (!volume->destroyed()) setWalkerHalted(volume, false);
  }
  if (tag == "Car") safe::setCarFrozen(volume, false);
  if (tag == "Tunnel0") setChaseCamera(kCamHeight, kCamDistance);
  if (tag == "DL") {
    co_await wait(2);
    if (!volume->destroyed()) {
      safe::setEnabled<MeshRenderer>(safe::child(volume, 0), false);
      safe::setEnabled<MeshRenderer>(volume, false);
    }
    safe::setActive(asset(53), false);
    safe::play(Game->good_Job);
    safe::setActive(Game->addition, false);
    // Ends the DL_delay loop, which keeps restarting itself and has no end condition of its own.
    co_await stopAll();
  }
}

// --- delayed calls -----------------------------------------------------------------------------

void Player::FailDelay() {
  safe::setActive(panel(GameManager::kWaitPanel), false);
  safe::setActive(panel(GameManager::kFailedPanel), true);
  // speedCheck() can queue a FailDelay on each check above the fail limit; the first to run drops
  // the rest.
  cancelDelayedCalls();
}

void Player::FinishCamDelay() {
  if (Game) safe::setActive(Game->brexcam, false);
  safe::setActive(safe::child(selectedTruck(), 0), true);
  request(&AdManager::ShowInterstitial);
  cancelDelayedCalls();
}

void Player::L9Delay0() {
  // Muted for the completion; the mission scene and the mode selection restore the sound switch.
  engine().setListenerVolume(0);
  complete();
  cancelDelayedCalls();
}

// --- level-flow sequences (waits in seconds of game time) --------------------------------------

Sequence Player::DelayForLevevlComplete() {
  return levelComplete(false);
}
Sequence Player::DelayForLevevlCompleteM3() {
  return levelComplete(true);
}

// Shows child 1 at once, requests the banner change at 9 s and opens the completion at 12 s.
// memoryFlag() decides only whether the banner is shown or hidden; `school` selects which of the
// two completion methods is called.
Sequence Player::levelComplete(bool school) {
  if (!Game) co_return;
  safe::setActive(safe::child(object(), 1), true);
  co_await wait(9);
  if (memoryFlag()) {
    request(&AdsManager::showWexaRectangleBannerBottomLeft);
  } else {
    request(&AdsManager::hideWexaBottomLeftBanner);
  }
  co_await wait(3);
  if (school) {
    Game->GamecompleteM3();
  } else {
    Game->Gamecomplete();
  }
  co_await stopAll();
}

Sequence Player::DelayForLevevl3View() {
  if (!Game) co_return;
  co_await wait(7);
  safe::setActive(asset(12), false);
  setDrag(drag::kDriving);
  safe::setActive(Game->ui, true);
  safe::setActive(Game->brexcam, true);
  co_await stopAll();
}

Sequence Player::DelayForLevevL4View() {
  if (!Game) co_return;
  co_await wait(15);
  safe::setActive(Game->ui, true);
  safe::setActive(asset(17), false);
  safe::setActive(Game->brexcam, true);
  setDrag(drag::kDriving);
  co_await stopAll();
}

Sequence Player::DelayForLevevlCompl_L5() {
  if (!Game) co_return;
  co_await wait(1);
  // The truck goes to point 1 and the trailer to point 0; in the other placeRig() calls the
  // trailer has the higher index.
  placeRig(1, 0);
  co_await wait(17);
  safe::setActive(panel(GameManager::kTransitionPanel), true);
  safe::setEnabled<Camera>(asset(4), true);
  co_await wait(1.5);
  safe::setActive(panel(GameManager::kTransitionPanel), false);
  // Reached 19.5 s after entry. Level index 4 ends here and completes 5 s later, at 24.5 s. Other
  // levels drive on: the controls and driving drag return, the director goes off and the rig is
  // placed at points 4 and 5.
  if (LevelSelection::LevelNo == 4) {
    request(&SoundManager::PlaymenuSoundoff);
    safe::setActive(asset(43), true);
    co_await wait(3);
    request(&AdManager::ShowInterstitial);
    co_await wait(2);
    complete();
    co_await stopAll();
  } else {
    safe::setActive(Game->ui, true);
    setDrag(drag::kDriving);
    safe::setEnabled(safe::at(Game->director, 0), false);
    placeRig(4, 5);
    safe::setActive(asset(38), true);
    safe::setActive(asset(39), false);
    co_await stopAll();
  }
}

// Timeline from entry: director 1 and the animation of asset 25 start at 8 s, the transition panel
// appears at 19 s, asset 43 at 20 s, the ad is requested at 23 s and the level completes at 25 s.
Sequence Player::DelayFor_L6FiiligPoit() {
  if (!Game) co_return;
  co_await wait(8);
  safe::setEnabled(safe::at(Game->director, 1), true);
  safe::setEnabled<Animator>(asset(25), true);
  co_await wait(11);
  safe::setActive(panel(GameManager::kTransitionPanel), true);
  co_await wait(1);
  request(&SoundManager::PlaymenuSoundoff);
  safe::setActive(asset(43), true);
  co_await wait(3);
  request(&AdManager::ShowInterstitial);
  co_await wait(2);
  complete();
  co_await stopAll();
}

Sequence Player::DelayForL9Midview() {
  co_await wait(3);
  safe::setActive(asset(33), false);
  co_await stopAll();
}

Sequence Player::DelayForDoorClose() {
  co_await wait(10);
  safe::setEnabled<Animator>(asset(27), false);
  co_await stopAll();
}

Sequence Player::L1AnimDelay() {
  if (!Game) co_return;
  co_await wait(23);
  setDrag(drag::kDriving);
  safe::setActive(asset(11), true);
  safe::setActive(safe::at(Game->m3_CutScenes, 0), false);
  safe::setActive(Game->brexcam, true);
  co_await wait(2);
  // The voice prompt comes 2 s after driving has resumed, 25 s after the volume was entered.
  safe::play(Game->turn_right);
}

// Reloads the scene 15 s after the finish, as AdsLoading1 does. The two differ in the glide,
// CamMOve0 at 1 s here against CamMOve01 at 3 s there, and in the instruction object, which only
// this one shows.
Sequence Player::AdsLoading() {
  if (!Game) co_return;
  request(&SoundManager::PlaymenuSoundoff);
  request(&SoundManager::CompSound);
  safe::setActive(safe::at(Game->offraod_Inst, 0), true);
  co_await wait(1);
  safe::setActive(Game->m2_CompImg, true);
  Game->CamMOve0();
  // Paid into the preferences 14 s before the reload, so the reward does not depend on the scene's
  // objects.
  addToCash(prefs(), kOffroadReward);
  co_await wait(9);
  safe::setActive(panel(GameManager::kLoadingPanel), true);
  request(&AdManager::ShowInterstitial);
  setDrag(drag::kDriving);
  co_await wait(5);
  reloadScene();
  co_await stopAll();
}

// Same length as AdsLoading: 1 + 2 + 7 + 5 = 15 s. The completion picture comes up 2 s before the
// glide and the reward, not together with them.
Sequence Player::AdsLoading1() {
  if (!Game) co_return;
  request(&SoundManager::PlaymenuSoundoff);
  request(&SoundManager::CompSound);
  co_await wait(1);
  safe::setActive(Game->m2_CompImg, true);
  co_await wait(2);
  Game->CamMOve01();
  addToCash(prefs(), kOffroadReward);
  co_await wait(7);
  safe::setActive(panel(GameManager::kLoadingPanel), true);
  request(&AdManager::ShowInterstitial);
  setDrag(drag::kDriving);
  co_await wait(5);
  reloadScene();
  co_await stopAll();
}

// --- driving-rule sequences --------------------------------------------------------------------

Sequence Player::SpeedSlow() {
  // One round of the warning: the sign and the voice come on after 0.1 s, and at 5.1 s the next
  // round starts as a new sequence. The ticket is tested after each wait because
  // clearSpeedWarning() may have hidden the sign meanwhile, and a stale round must neither show it
  // again nor start another.
  WarningTicket ticket(*this);
  co_await wait(0.1);
  if (!ticket.current() || !Game) co_return;
  safe::setActive(Game->speed_Limit, true);
  safe::play(Game->slow_Speed);
  co_await wait(3);
  if (!ticket.current()) co_return;
  safe::setActive(Game->speed_Limit, true);
  co_await wait(2);
  if (!ticket.current()) co_return;
  startSequence(SpeedSlow());
}

// One blink of asset 53, 2 s on and 2 s off, so a round takes 4 s.
Sequence Player::DL_delay() {
  safe::setActive(asset(53), true);
  co_await wait(2);
  safe::setActive(asset(53), false);
  co_await wait(2);
  startSequence("DL_delay");  // the next round, started by name as a new sequence
}

// Timeline from entry: the cutscene is switched on at 2 s, asset 47 appears at 16 s, the
// transition panel returns at 18 s, the chase rig at 19 s, the panel goes at 20 s and the "go"
// voice plays at 21 s.
Sequence Player::L12AnimDelay() {
  if (!Game) co_return;
  co_await wait(2);
  safe::setActive(panel(GameManager::kTransitionPanel), false);
  safe::setActive(asset(50), true);
  safe::setActive(asset(11), false);
  safe::setActive(asset(46), false);
  safe::setEnabled<Animator>(asset(51), true);
  safe::setEnabled(safe::at(Game->director, 2), true);
  safe::setActive(Game->brexcam, false);
  co_await wait(14);
  safe::setActive(asset(47), true);
  co_await wait(2);
  setDrag(drag::kDriving);
  safe::setActive(asset(11), true);
  safe::setActive(panel(GameManager::kTransitionPanel), true);
  co_await wait(1);
  // The cutscene root and asset 50 go off and the chase rig comes back while the transition panel
  // is up, which it is from 18 s to 20 s; keep this swap between the two panel calls.
  safe::setActive(safe::at(Game->m3_CutScenes, 1), false);
  safe::setActive(asset(50), false);
  safe::setActive(Game->brexcam, true);
  co_await wait(1);
  safe::setActive(panel(GameManager::kTransitionPanel), false);
  safe::setActive(asset(11), true);
  co_await wait(1);
  safe::play(Game->go);
}

}  // namespace nh
