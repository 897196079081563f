/*
 * Drives the main menu from saved preferences: start applies sound, steering and music choices,
 * and the button handlers then store new choices, switch panels or load another scene. Panels are
 * shown additively, so a handler that wants a single view hides the others first. Delayed steps
 * are started by name through invoke, and those names match the ops registered in describe. Banner
 * handling depends on the device memory compared with one fixed size.
 */
#include "frontend/MainMenu.h"

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "platform/components/Button.h"
#include "platform/components/Text.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneAccess.h"
#include "platform/core/SceneManager.h"
#include "platform/kits/VehicleKit.h"
#include "platform/services/Device.h"
#include "platform/services/PreferenceStore.h"
#include "state/PrefKeys.h"
#include "state/Services.h"

namespace nh {

namespace {
constexpr int kBannerMemoryMB = 3072;    // devices of exactly this size keep their banner as is
constexpr double kLoad001Seconds = 0.1;  // seconds of game time after start
constexpr double kGarageDelaySeconds = 3;
constexpr double kLevelSelctionSeconds = 0.01;
constexpr double kOffroaddmoedSeconds = 4;
// Build index of the scene that Play loads; it must follow the build order of the scenes.
constexpr int kGarageBuildIndex = 3;

// Positions in the Panel list, so a change of order here needs the same change in the scene data.
enum PanelIndex {
  kMain = 0,
  kSettings = 1,
  kExitConfirm = 2,
  kAfterPlay = 3,
  kBeside = 4,
  kPlayPending = 5
};
}  // namespace

using safe::at;
using safe::setActive;

// A missing object, or one without a Button, is left alone.
void MainMenu::setSelectable(SceneObject* o, bool selectable) {
  if (!o) return;
  if (auto* button = o->get<Button>()) button->selectable = selectable;
}

// Adds a panel to what is already visible; it hides nothing.
void MainMenu::showPanel(int i) {
  setActive(at(Panel, i), true);
}

void MainMenu::showCash() {
  if (totalCoins) totalCoins->text = std::to_string(prefs().getInt(keys::TotalCash));
}

void MainMenu::start() {
  time().timeScale = 1;
  device().setTargetFrameRate(0);
  invoke("Load001", kLoad001Seconds);
  // Either stored value starts the menu music; with any other value no request is made.
  const int tmusic = prefs().getInt(keys::Tmusic);
  if (tmusic == keys::kTmusicOn || tmusic == keys::kTmusicOff) {
    request(&SoundManager::PlaymenuSound);
  }
  showCash();
  // Without this flag the panels stay as the scene set them up.
  if (prefs().getInt(keys::maingarage) == keys::kMainGarage) {
    HideAllPanels();
    showPanel(kMain);
    showPanel(kBeside);
  }
  engine().setListenerVolume(prefs().getInt(keys::Music) == keys::kMusicOn ? 1.0f : 0.0f);
  // Zero means the wheel and every other value means buttons, matching the 0 and 1 that Steering
  // and Touch store.
  engine().vehicles().setMobileControl(prefs().getInt(keys::MyControl) == 0
                                           ? VehicleKit::Control::Wheel
                                           : VehicleKit::Control::Buttons);
}

void MainMenu::Load001() {
  if (device().memoryMB() != kBannerMemoryMB) request(&AdsManager::hideWexaBottomLeftBanner);
  cancelDelayedCalls();
}

// The pending panel covers the wait for the scene change; GarageDelay replaces it with the
// after-play panel 3 s later.
void MainMenu::Play() {
  scenes().load(kGarageBuildIndex);
  HideAllPanels();
  showPanel(kPlayPending);
  invoke("GarageDelay", kGarageDelaySeconds);
}

void MainMenu::GarageDelay() {
  setActive(at(Panel, kPlayPending), false);
  showPanel(kAfterPlay);
}

void MainMenu::RateUs() {
  device().openUrl(device().storeDetailsUrl(device().packageId()));
}

// The address comes from the button binding; the device opens only http and https addresses
// and refuses anything else with a log line.
void MainMenu::Open_Link(const std::string& link) {
  device().openUrl(link);
}

void MainMenu::UTM() {
  device().openUrl(device().storeDetailsUrl(device().otherAppPackageId()));
}

// With the limit at 3072 MB, a 2048 MB device hides the banner, a 4096 MB device shows the
// rectangle, and one of exactly 3072 MB does neither.
void MainMenu::panelBannerRule() {
  const int memory = device().memoryMB();
  if (memory < kBannerMemoryMB) {
    request(&AdsManager::hideWexaBottomLeftBanner);
  } else if (memory > kBannerMemoryMB) {
    request(&AdsManager::showWexaRectangleBannerBottomLeft);
  }
}

// The confirmation goes over whatever is showing; no panel is hidden.
void MainMenu::Exit() {
  showPanel(kExitConfirm);
  panelBannerRule();
}

void MainMenu::Settings() {
  showPanel(kSettings);
  setActive(at(Panel, kMain), false);
  panelBannerRule();
}

// Stores the choice, applies it at once, and leaves only the opposite button selectable, so the
// state in force can't be chosen again.
void MainMenu::MusicOn() {
  prefs().setInt(keys::Music, keys::kMusicOn);
  engine().setListenerVolume(1);
  setSelectable(MusicButton2, true);
  setSelectable(MusicButton1, false);
}

void MainMenu::MusicOff() {
  prefs().setInt(keys::Music, keys::kMusicOff);
  engine().setListenerVolume(0);
  setSelectable(MusicButton1, true);
  setSelectable(MusicButton2, false);
}

void MainMenu::Steering() {
  prefs().setInt(keys::MyControl, 0);
  engine().vehicles().setMobileControl(VehicleKit::Control::Wheel);
}

void MainMenu::Touch() {
  prefs().setInt(keys::MyControl, 1);
  engine().vehicles().setMobileControl(VehicleKit::Control::Buttons);
}

// Restores the opening view, with both main panels and the main camera, from whatever panel was
// open.
void MainMenu::Back() {
  HideAllPanels();
  showPanel(kMain);
  showPanel(kBeside);
  setActive(main_CAm, true);
  setActive(garage_Cam, false);
  if (device().memoryMB() != kBannerMemoryMB) request(&AdsManager::hideWexaBottomLeftBanner);
}

void MainMenu::Yes() {
  device().quit();
}

void MainMenu::No() {
  HideAllPanels();
  showPanel(kMain);
}

void MainMenu::HideAllPanels() {
  for (SceneObject* panel : Panel) setActive(panel, false);
}

// The mode is stored before the wait, so it is in the preferences by the time the next scene
// loads.
void MainMenu::SelectMode01() {
  prefs().setInt(keys::Modes, keys::kModeCity);
  invoke("LevelSelction", kLevelSelctionSeconds);
}

void MainMenu::LevelSelction() {
  // Drops other pending calls, such as an Offroaddmoed still in its 4 s wait, which would
  // otherwise load a different scene.
  cancelDelayedCalls();
  scenes().load("Level_Selection");
}

void MainMenu::SelectMode0() {
  prefs().setInt(keys::Modes, keys::kModeOffroad);
  invoke("Offroaddmoed", kOffroaddmoedSeconds);
}

void MainMenu::Offroaddmoed() {
  cancelDelayedCalls();
  scenes().load("scene_night");
}

// Loads at once and leaves the stored mode unchanged.
void MainMenu::Levelselection_Parking() {
  scenes().load("Level_Selection_Parking");
}

}  // namespace nh
