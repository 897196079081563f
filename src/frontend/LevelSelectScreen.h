#pragma once

#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "ads/AdsManager.h"
#include "frontend/LevelScreenTable.h"
#include "platform/components/Button.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameTime.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneAccess.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Device.h"
#include "platform/services/PreferenceStore.h"
#include "state/PrefKeys.h"
#include "state/Services.h"

namespace nh {

// The shared logic of the three level selection screens. `Screen` is the concrete class: it owns
// the static `LevelNo` and a `kTable` row of LevelScreenTable, and names its own unlock pass and
// scene-load operations (they call unlockPass() and sceneLoad()).
//
// Level button i is the pair UnLockbtn[i] / Lockbtn[i]; it becomes selectable once level i of the
// family has been completed. Which level index a button passes to LevelSelect is scene data.
template <class Screen>
class LevelSelectScreen : public Behaviour {
 public:
  std::vector<SceneObject*> Lockbtn;    // lock overlays, one per level button
  std::vector<SceneObject*> UnLockbtn;  // the level buttons, each carrying a Button
  SceneObject* LevelPanel = nullptr;
  SceneObject* LoadingPanel = nullptr;

  void start() override {
    time().timeScale = 1;
    device().setTargetFrameRate(0);
    prefs().setString(Screen::kTable.stringKey, "0");
    unlockPass();
  }

  void LevelSelect(int No) {
    Screen::LevelNo = No;
    safe::setActive(LevelPanel, false);
    safe::setActive(LoadingPanel, true);
    invoke(Screen::kTable.sceneLoadOp, Screen::kTable.sceneLoadSeconds);
    if (memoryFlag()) {
      request(&AdsManager::showWexaRectangleBannerBottomLeft);
      request(&AdManager::ShowInterstitial);
    } else if (Screen::kTable.adsWithoutMemoryFlag) {
      request(&AdManager::ShowInterstitial);
      request(&AdsManager::hideWexaBottomLeftBanner);
    }
  }

  void Back() {
    scenes().load("Modes_Selection");
    switch (Screen::kTable.backBanner) {
      case BackBanner::Hide:
        request(&AdsManager::hideWexaBottomLeftBanner);
        break;
      case BackBanner::HideWithMemoryFlag:
        if (memoryFlag()) request(&AdsManager::hideWexaBottomLeftBanner);
        break;
      case BackBanner::Keep:
        break;
    }
  }

 protected:
  // Walks the length of UnLockbtn; keys beyond it are never read.
  void unlockPass() {
    for (std::size_t i = 0; i < UnLockbtn.size(); ++i) {
      const int n = static_cast<int>(i);
      if (prefs().getInt(keys::numbered(Screen::kTable.unlockPrefix, n)) != keys::kFlagSet) {
        continue;
      }
      if (SceneObject* button = UnLockbtn[i]) {
        if (auto* b = button->get<Button>()) b->selectable = true;
      }
      safe::setActive(safe::at(Lockbtn, n), false);
    }
  }

  void sceneLoad() {
    scenes().load(Screen::kTable.targetScene);
    cancelDelayedCalls();
  }

  // Fields, operations and the static shared by the three classes, in declaration order; each
  // class adds its own named unlock pass and scene-load operations.
  static void describeScreen(ClassBuilder<Screen>& c) {
    c.field("Lockbtn", &LevelSelectScreen::Lockbtn)
        .field("UnLockbtn", &LevelSelectScreen::UnLockbtn)
        .field("LevelPanel", &LevelSelectScreen::LevelPanel)
        .field("LoadingPanel", &LevelSelectScreen::LoadingPanel)
        .op("LevelSelect", &LevelSelectScreen::LevelSelect)
        .op("Back", &LevelSelectScreen::Back)
        .staticInt("LevelNo", &Screen::LevelNo)
        .resets([] { Screen::LevelNo = 0; });
  }
};

}  // namespace nh
