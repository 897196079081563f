#include "parking/GameManagerParking.h"

#include "ads/AdManager.h"
#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection_Parking.h"
#include "platform/core/GameTime.h"
#include "platform/core/SceneAccess.h"
#include "platform/core/SceneManager.h"
#include "platform/services/PreferenceStore.h"
#include "state/Cash.h"
#include "state/PrefKeys.h"
#include "state/Services.h"

namespace nh {

namespace {
// Seconds of game time of each staged step.
constexpr double kStartupFirstWait = 4;   // start -> DelayInst
constexpr double kStartupSecondWait = 3;  // DelayInst -> DelayInst_ads
constexpr double kCompleteWait = 5;       // GameComplete -> DelayComplete
constexpr double kMenuWait = 6;           // fail, pause, home and replay -> their final step
constexpr int kReward = 500;              // coins paid for a completed parking level
constexpr const char* kMainMenu = "MainMenu";
}  // namespace

using safe::at;
using safe::setActive;

void GameManagerParking::start() {
  time().timeScale = 1;
  setActive(parking_UI, true);
  setActive(panel(kLoadingPanel), true);
  invoke("DelayInst", kStartupFirstWait);
  const int level = LevelSelection_Parking::LevelNo;
  setActive(at(Levels, level), true);
  SceneObject* truck = at(Player, Garage::_index);
  setActive(truck, true);
  SceneObject* spawn = at(Pos, level);
  if (truck && spawn) truck->placeAt(*spawn);

  // Two separate reads: any value other than 5 or 6 leaves the music and its buttons alone.
  if (prefs().getInt(keys::Tmusic) == keys::kTmusicOn) {
    request(&SoundManager::PlaymenuSoundoff);
    request(&SoundManager::PlayGameMusic1);
  }
  if (prefs().getInt(keys::Tmusic) == keys::kTmusicOff) {
    request(&SoundManager::PlaymenuSoundoff);
    request(&SoundManager::PlayGameMusic1off);
    setActive(at(Btn_Music, 1), true);
    setActive(at(Btn_Music, 0), false);
  }
}

void GameManagerParking::DelayInst() {
  invoke("DelayInst_ads", kStartupSecondWait);
}

void GameManagerParking::DelayInst_ads() {
  setActive(panel(kLoadingPanel), false);
  request(&AdsManager::hideWexaBottomLeftBanner);
  // Also drops a fail, pause or home begun so early that its own step falls after this one.
  cancelDelayedCalls();
}

void GameManagerParking::TruckMusicPlay() {
  prefs().setInt(keys::Tmusic, keys::kTmusicOn);
  request(&SoundManager::PlayGameMusic1);
}

void GameManagerParking::TruckMusciStop() {
  prefs().setInt(keys::Tmusic, keys::kTmusicOff);
  request(&SoundManager::PlayGameMusic1off);
}

void GameManagerParking::HornPlayPark() {
  if (HornTruckPark) HornTruckPark->play();
}

void GameManagerParking::HornStopPark() {
  if (HornTruckPark) HornTruckPark->stop();
}

void GameManagerParking::GameComplete() {
  request(&SoundManager::PlayGameMusic1off);
  addToCash(prefs(), kReward);
  prefs().setInt(keys::numbered(keys::UnlockLevelparkingPrefix, LevelSelection_Parking::LevelNo),
                 keys::kFlagSet);
  setActive(panel(kLoadingPanel), true);
  invoke("DelayComplete", kCompleteWait);
}

void GameManagerParking::DelayComplete() {
  setActive(panel(kLoadingPanel), false);
  setActive(panel(kCompletePanel), true);
  time().timeScale = 0;
  cancelDelayedCalls();
}

void GameManagerParking::GameFail() {
  request(&SoundManager::PlayGameMusic1off);
  setActive(panel(kWaitOverlay), true);
  invoke("DelayFail", kMenuWait);
}

void GameManagerParking::DelayFail() {
  setActive(panel(kWaitOverlay), false);
  setActive(panel(kFailedPanel), true);
  time().timeScale = 0;
}

void GameManagerParking::Puasegame() {
  setActive(panel(kWaitOverlay), true);
  request(&SoundManager::PlayGameMusic1off);
  // Game time keeps running meanwhile: the truck drives on until the pause panel shows.
  invoke("DelayPuase", kMenuWait);
}

void GameManagerParking::DelayPuase() {
  setActive(panel(kWaitOverlay), false);
  setActive(panel(kPausePanel), true);
  time().timeScale = 0;
  cancelDelayedCalls();
}

void GameManagerParking::applyTmusicOnResume() {
  if (prefs().getInt(keys::Tmusic) == keys::kTmusicOn) {
    request(&SoundManager::PlaymenuSoundoff);
    request(&SoundManager::PlayGameMusic1);
  }
  if (prefs().getInt(keys::Tmusic) == keys::kTmusicOff) {
    request(&SoundManager::PlaymenuSoundoff);
    request(&SoundManager::PlayGameMusic1off);
  }
}

void GameManagerParking::Resume() {
  time().timeScale = 1;
  setActive(panel(kWaitOverlay), false);
  setActive(panel(kPausePanel), false);
  // Music goes on first; the in-game switch then settles it (off again when it reads 6).
  request(&SoundManager::PlayGameMusic1);
  applyTmusicOnResume();
  request(&AdsManager::hideWexaBottomLeftBanner);
}

void GameManagerParking::DelayResume() {
  time().timeScale = 1;
  setActive(panel(kWaitOverlay), false);
  setActive(panel(kPausePanel), false);
  request(&AdsManager::hideWexaBottomLeftBanner);
  cancelDelayedCalls();
}

void GameManagerParking::Home() {
  time().timeScale = 1;
  setActive(panel(kWaitOverlay), true);
  setActive(panel(kPausePanel), false);
  request(&SoundManager::PlaymenuSound);
  request(&SoundManager::PlayGameMusic1off);
  invoke("DelayHome", kMenuWait);
}

void GameManagerParking::DelayHome() {
  scenes().load(kMainMenu);
  prefs().setInt(keys::maingarage, keys::kMainGarage);
  request(&AdsManager::hideWexaBottomLeftBanner);
  cancelDelayedCalls();
}

void GameManagerParking::levels() {
  scenes().load(kMainMenu);
  request(&AdsManager::hideWexaBottomLeftBanner);
}

void GameManagerParking::Next() {
  time().timeScale = 1;
  if (LevelSelection_Parking::LevelNo < static_cast<int>(Levels.size()) - 1) {
    ++LevelSelection_Parking::LevelNo;
    scenes().load(scenes().activeBuildIndex());
  } else {
    levels();
  }
  request(&AdManager::ShowInterstitial);
}

void GameManagerParking::Reply() {
  // The reload takes effect after this step, so the panel and the pending call below end with
  // the replaced scene; the same level starts again.
  scenes().load(scenes().activeBuildIndex());
  setActive(panel(kLoadingPanel), true);
  invoke("DelayReplay", kMenuWait);
  request(&AdManager::ShowInterstitial);
}

void GameManagerParking::DelayReplay() {
  setActive(panel(kPausePanel), false);
  setActive(panel(kCompletePanel), false);
  setActive(panel(kFailedPanel), false);
  time().timeScale = 1;
  setActive(panel(kLoadingPanel), false);
  cancelDelayedCalls();
}

}  // namespace nh
