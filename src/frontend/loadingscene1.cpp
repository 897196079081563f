#include "frontend/loadingscene1.h"

#include "platform/services/Device.h"
#include "platform/core/GameTime.h"
#include "platform/services/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "state/PrefKeys.h"

namespace nh {

int loadingscene1::camfar = 0;

namespace {
constexpr double kScreenSeconds = 6;  // seconds of game time before the next screen
constexpr int kNextScene = 1;         // build index of the loading screen
// Memory classes in MB. 2050 and 5000 themselves fall in no class: nothing changes there.
constexpr int kStrongAboveMB = 5000;
constexpr int kMiddleAboveMB = 2050;
constexpr int kMiddleUpToMB = 4999;
constexpr int kWeakBelowMB = 2050;
}  // namespace

void loadingscene1::start() {
  time().timeScale = 1;
  prefs().setInt(keys::maingarage, keys::kMainGarage);
  prefs().setInt(keys::Tmusic, keys::kTmusicOn);
  invoke("Delay1", kScreenSeconds);
  // Each comparison asks the device anew.
  if (device().memoryMB() > kStrongAboveMB) {
    camfar = 2;
    device().setQualityLevel(2, true);
  }
  if (device().memoryMB() > kMiddleAboveMB && device().memoryMB() <= kMiddleUpToMB) {
    camfar = 1;
    device().setQualityLevel(1, true);
  }
  if (device().memoryMB() < kWeakBelowMB) {
    camfar = 0;
    device().setQualityLevel(0, true);
  }
}

void loadingscene1::Delay1() {
  scenes().load(kNextScene);
  cancelDelayedCalls();
}

}  // namespace nh
