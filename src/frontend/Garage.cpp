#include "frontend/Garage.h"

#include <string>

#include "platform/components/AudioSource.h"
#include "platform/components/Text.h"
#include "platform/core/GameTime.h"
#include "platform/core/SceneAccess.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Device.h"
#include "platform/services/PreferenceStore.h"
#include "state/Cash.h"
#include "state/PrefKeys.h"

namespace nh {

int Garage::_index = 0;

namespace {
constexpr double kPanelSeconds = 2;  // game time a message panel stays up
constexpr int kModeSelectionBuildIndex = 4;
enum PanelIndex { kNoCash = 0, kBought = 1 };
}  // namespace

using safe::at;
using safe::setActive;

bool Garage::owned(int index) const {
  return prefs().getInt(keys::numbered(keys::VehiclePrefix, index)) == keys::kFlagSet;
}

void Garage::showCash() {
  if (totalCoins) totalCoins->text = std::to_string(prefs().getInt(keys::TotalCash));
}

void Garage::hidePanels() {
  setActive(at(Panel, kNoCash), false);
  setActive(at(Panel, kBought), false);
}

void Garage::start() {
  device().setSleepTimeoutNever();
  time().timeScale = 1;
  _index = 0;
  prefs().setInt(keys::numbered(keys::VehiclePrefix, 0), keys::kFlagSet);
  showCash();
  if (prefs().getInt(keys::UnlockAllCars) == keys::kFlagSet) {
    for (int i = 0; i < vehicleCount(); ++i) {
      prefs().setInt(keys::numbered(keys::VehiclePrefix, i), keys::kFlagSet);
    }
  }
  SetVehicle();
}

void Garage::SetVehicle() {
  const bool isOwned = owned(_index);
  if (price) {
    // A truck without a price in the scene data is shown blank, like an owned one.
    const bool priced = _index >= 0 && static_cast<std::size_t>(_index) < VehiclePrice.size();
    price->text = isOwned || !priced
                      ? std::string(" ")
                      : std::to_string(VehiclePrice[static_cast<std::size_t>(_index)]);
  }
  setActive(buyButton, !isOwned);
  setActive(selectButton, isOwned);
  showCash();
  DisableAllVehicles();
  setActive(at(Vehicle, _index), true);
}

void Garage::Next() {
  _index = _index < vehicleCount() - 1 ? _index + 1 : 0;
  SetVehicle();
  PlayClickSound();
}

void Garage::Prevoius() {
  _index = _index <= 0 ? vehicleCount() - 1 : _index - 1;
  SetVehicle();
  PlayClickSound();
}

void Garage::Buy() {
  if (!owned(_index)) {
    const bool priced = _index >= 0 && static_cast<std::size_t>(_index) < VehiclePrice.size();
    // A truck without a price in the scene data is not for sale.
    if (priced) {
      const int cost = VehiclePrice[static_cast<std::size_t>(_index)];
      if (prefs().getInt(keys::TotalCash) < cost) {
        setActive(at(Panel, kNoCash), true);
      } else {
        addToCash(prefs(), -cost);
        prefs().setInt(keys::numbered(keys::VehiclePrefix, _index), keys::kFlagSet);
        setActive(at(Panel, kBought), true);
      }
      startSequence(DelayForPanelExit());
    }
  }
  SetVehicle();
  PlayClickSound();
}

void Garage::Ok() {
  hidePanels();
  PlayClickSound();
}

void Garage::SelectVehicle() {
  scenes().load(kModeSelectionBuildIndex);
  PlayClickSound();
}

// Leaving by a back button never keeps an unowned truck selected: the mission and parking scenes
// would otherwise drive it unpaid. Vehicle 0 is always owned.
void Garage::keepOwnedSelection() {
  if (!owned(_index)) _index = 0;
}

void Garage::BackButtone() {
  keepOwnedSelection();
  scenes().load("MainMenu");
}

// Loads the spaced name "Main Menu"; whether the build holds such a scene is build data.
void Garage::Back() {
  keepOwnedSelection();
  scenes().load("Main Menu");
}

void Garage::PlayClickSound() {
  if (SoundClip) SoundClip->play();
}

void Garage::DisableAllVehicles() {
  for (SceneObject* v : Vehicle) setActive(v, false);
}

Sequence Garage::DelayForPanelExit() {
  co_await wait(kPanelSeconds);
  this->hidePanels();
}

}  // namespace nh
