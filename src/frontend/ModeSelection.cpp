#include "frontend/ModeSelection.h"

#include "platform/services/Device.h"
#include "platform/core/GameTime.h"
#include "platform/services/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "state/PrefKeys.h"
#include "state/SoundSwitch.h"

namespace nh {

namespace {
constexpr double kMissionWaitSeconds = 4;    // game time before the mission scene loads
constexpr double kSelectionWaitSeconds = 3;  // before a city or school level selection loads
constexpr double kParkingWaitSeconds = 4;    // before the parking level selection loads
}  // namespace

void ModeSelection::start() {
  // The sound switch decides what is heard, not a muted level completion before this scene.
  applySoundSwitch(engine());
  time().timeScale = 1;
}

void ModeSelection::showLoading() {
  if (loading0) loading0->setActive(true);
}

void ModeSelection::SelectMode0() {
  prefs().setInt(keys::Modes, keys::kModeOffroad);
  showLoading();
  invoke("LevelLoading", kMissionWaitSeconds);
}

void ModeSelection::SelectMode01() {
  prefs().setInt(keys::Modes, keys::kModeCity);
  invoke("LevelSelction0", kSelectionWaitSeconds);
}

void ModeSelection::SelectMode03() {
  prefs().setInt(keys::Modes, keys::kModeSchool);
  showLoading();
  invoke("LevelLoading", kMissionWaitSeconds);
}

void ModeSelection::SelectMode04() {
  prefs().setInt(keys::Modes, keys::kModeSchool);
  invoke("LevelSelctionSchool", kSelectionWaitSeconds);
}

void ModeSelection::Levelselection_Parking() {
  invoke("LevelLoading4", kParkingWaitSeconds);
}

void ModeSelection::LevelLoading() {
  cancelDelayedCalls();
  scenes().load("scene_night");
}

void ModeSelection::LevelLoading1() {
  cancelDelayedCalls();
  scenes().load("scene_night");
}

void ModeSelection::LevelSelction0() {
  cancelDelayedCalls();
  scenes().load("Level_Selection");
}

void ModeSelection::LevelSelctionSchool() {
  cancelDelayedCalls();
  scenes().load("Level_Selection School");
}

// Unlike the other loads it cancels nothing; the scene change ends whatever is still pending.
void ModeSelection::LevelLoading4() {
  scenes().load("Level_Selection_Parking");
}

void ModeSelection::Back() {
  scenes().load("Garage");
}

// The device opens only http and https addresses and refuses anything else with a log line.
void ModeSelection::Open_Link(const std::string& link) {
  device().openUrl(link);
}

}  // namespace nh
