/*
 * Turns a parking truck's contact with tagged volumes into a change of drag plus a timed sequence.
 * triggerEnter applies the immediate effects, and the coroutines carry out the rest on game time,
 * handing a fail or finish to the manager and giving a lifted truck its driving drag back. Missing
 * scene references are skipped, so the waits still run without them.
 */
#include "parking/Player_Park.h"

#include "ads/AdManager.h"
#include "platform/components/Collider.h"
#include "platform/components/Rigidbody.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneAccess.h"
#include "platform/kits/VehicleKit.h"
#include "state/Drag.h"
#include "state/Services.h"

namespace nh {

namespace {
// Seconds of game time.
constexpr double kFailurePictureSeconds = 1.3;
constexpr double kFinishCameraAfter = 0.5;
constexpr double kFinishPanelAfter = 4;
constexpr double kInterstitialAfter = 3;
constexpr double kCompleteAfter = 2;
constexpr double kLiftHoldSeconds = 5;
}  // namespace

void Player_Park::setDrag(float drag) {
  if (auto* body = object()->get<Rigidbody>()) body->drag = drag;
}

SceneObject* Player_Park::gamePanel(int index) const {
  return Game ? safe::at(Game->Panels, index) : nullptr;
}

void Player_Park::triggerEnter(Collider& other) {
  SceneObject* volume = other.object();
  if (!volume) return;
  // Three independent checks; tags compare exactly, letter case included.
  if (volume->compareTag("Fail")) {
    setDrag(drag::kHardStop);
    if (Game) safe::setActive(Game->parking_UI, false);
    safe::setActive(gamePanel(GameManagerParking::kFailurePicture), true);
    startSequence(Delayforfialpng());
  }
  // GameComplete adds the reward on each call, so the flag is set before the sequence starts;
  // further Finish contacts during its waits are ignored.
  if (volume->compareTag("Finish") && !finishStarted_) {
    finishStarted_ = true;
    setDrag(drag::kBraking);
    if (Game) safe::setActive(Game->parking_UI, false);
    safe::setActive(volume->child(0), true);
    startSequence(DelayForLevelComplete());
    engine().vehicles().stopEngine();
  }
  if (volume->compareTag("LiftUP")) {
    setDrag(drag::kHardStop);
    if (Game && Game->lift) Game->lift->setEnabled(true);
    startSequence(DelayLitUpp(volume));
  }
}

// GameFail shows its panel after 6 more seconds, so about 7.3 after contact.
Sequence Player_Park::Delayforfialpng() {
  co_await wait(kFailurePictureSeconds);
  safe::setActive(this->gamePanel(GameManagerParking::kFailurePicture), false);
  if (this->Game) this->Game->GameFail();
}

// GameComplete is reached 0.5 + 4 + 3 + 2 = 9.5 seconds after entry.
Sequence Player_Park::DelayForLevelComplete() {
  co_await wait(kFinishCameraAfter);
  if (this->Game) safe::setActive(this->Game->brexcam, false);
  safe::setActive(this->object()->child(0), true);  // the truck's finish camera
  co_await wait(kFinishPanelAfter);
  safe::setActive(this->gamePanel(GameManagerParking::kFinishPanel), true);
  co_await wait(kInterstitialAfter);
  request(&AdManager::ShowInterstitial);
  co_await wait(kCompleteAfter);
  if (this->Game) this->Game->GameComplete();
}

// Ends the hold begun on entry; without this the hard-stop drag would stay on the truck.
Sequence Player_Park::DelayLitUpp(SceneObject* /*liftVolume*/) {
  co_await wait(kLiftHoldSeconds);
  this->setDrag(drag::kDriving);
}

}  // namespace nh
