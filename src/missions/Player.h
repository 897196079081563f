#pragma once

#include <array>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

class AudioSource;
class GameManager;
class Rigidbody;
class VehicleController;

// The truck's behaviour in the mission scene: reacts to the trigger volumes along the route
// (finishes, fails, camera views, off-road stage ends) and judges the driving rules while the
// truck stays in or leaves a volume (speed limit, tunnel camera, walkers, traffic cars, "DL").
class Player : public Behaviour {
 public:
  GameManager* Game = nullptr;

  // Engine steps.
  void triggerEnter(Collider& other) override;
  void triggerStay(Collider& other) override;
  Sequence triggerExit(Collider& other) override;

  // Delayed calls; each ends by dropping every pending delayed call of this behaviour.
  void FinishCamDelay();
  void FailDelay();
  void L9Delay0();

  // Level-flow sequences.
  Sequence DelayForLevevlComplete();
  Sequence DelayForLevevlCompleteM3();
  Sequence DelayForLevevl3View();
  Sequence DelayForLevevL4View();
  Sequence DelayForLevevlCompl_L5();
  Sequence DelayFor_L6FiiligPoit();
  Sequence DelayForL9Midview();
  Sequence DelayForDoorClose();
  Sequence L1AnimDelay();
  Sequence AdsLoading();
  Sequence AdsLoading1();

  // Driving-rule sequences.
  Sequence SpeedSlow();
  Sequence DL_delay();
  Sequence L12AnimDelay();

  // Speed-limit thresholds, km/h.
  static constexpr float kWarnAboveKmh = 33;
  static constexpr float kFailAboveKmh = 39;

  // SpeedSlow sequences currently sounding the warning (0 or 1 while the check bounds them).
  int speedWarnings() const { return warningsRunning_; }

  static void describe(ClassBuilder<Player>& c);

  // One off-road stage end: its volume's tag and what the entry does.
  struct OffroadFinish {
    std::string_view tag;
    int stage;            // saved under "LevelOkay"
    bool showFinishItem;  // child 1 of the truck
    std::string_view sequence;
  };
  // The table the entry reads; the sequence names are started by name, so tests check them.
  static const std::array<OffroadFinish, 11>& offroadFinishes() { return kOffroadFinishes; }

 private:
  using Action = void (Player::*)(SceneObject& volume);
  struct EntryRule {
    std::string_view tag;
    Action act;
  };
  // Trigger entry: first matching tag acts, compared exactly (case-sensitive).
  static const std::array<EntryRule, 28> kEntryRules;

  static const std::array<OffroadFinish, 11> kOffroadFinishes;

  // Entry actions, one per tag.
  void onFail(SceneObject& volume);
  void onCar(SceneObject& volume);
  void onFinish(SceneObject& volume);
  void onFinishM3(SceneObject& volume);
  void onCamviewL3(SceneObject& volume);
  void onRestaurantView(SceneObject& volume);
  void onOilRefinery(SceneObject& volume);
  void onFillPoint(SceneObject& volume);
  void onDoorOpen(SceneObject& volume);
  void onMidview(SceneObject& volume);
  void onOffroadFinish(SceneObject& volume);
  void onTest(SceneObject& volume);
  void onLeftIndicatorPrompt(SceneObject& volume);
  void onRightIndicatorPrompt(SceneObject& volume);
  void indicatorPrompt(AudioSource* shortPrompt, int hintAsset, AudioSource* longPrompt);
  void onL1Anim(SceneObject& volume);
  void onTrafficSignal(SceneObject& volume);
  void onStop(SceneObject& volume);
  void onDL(SceneObject& volume);

  // Shared steps.
  void finishEntry(SceneObject& volume, bool school);
  Sequence levelComplete(bool school);
  void speedCheck();
  void clearSpeedWarning();
  void setDrag(float drag);
  void setSelectedTruckDrag(float drag);
  void placeRig(int truckPoint, int trailerPoint);
  void reloadScene();
  void complete();
  void setChaseCamera(float height, float distance);
  static void setWalkerHalted(SceneObject* walker, bool halted);

  SceneObject* selectedTruck() const;
  VehicleController* selectedController() const;
  SceneObject* asset(int i) const;
  SceneObject* panel(int i) const;

  // Counts a running SpeedSlow for as long as its frame lives; a cleared warning's epoch is stale.
  class WarningTicket {
   public:
    explicit WarningTicket(Player& p) : p_(p), epoch_(p.warningEpoch_) { ++p_.warningsRunning_; }
    ~WarningTicket() {
      if (current()) --p_.warningsRunning_;
    }
    WarningTicket(const WarningTicket&) = delete;
    WarningTicket& operator=(const WarningTicket&) = delete;
    bool current() const { return epoch_ == p_.warningEpoch_; }

   private:
    Player& p_;
    int epoch_;
  };
  int warningsRunning_ = 0;
  int warningEpoch_ = 0;
};

}  // namespace nh
