#pragma once

#include <vector>

#include "platform/components/AudioSource.h"
#include "platform/components/Text.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// The garage: browse the trucks one at a time, buy them with the saved cash and select the one to
// drive. The shown truck is the static `_index`, which the mission and parking scenes use as the
// selected truck of their own truck arrays (the same vehicle index space).
class Garage : public Behaviour {
 public:
  std::vector<SceneObject*> Panel;      // message panels: [0] not enough cash, [1] purchase done
  std::vector<SceneObject*> Vehicle;    // display trucks by vehicle index; one active at a time
  std::vector<int> VehiclePrice;        // coins, by vehicle index
  SceneObject* buyButton = nullptr;     // active while the shown truck is not owned
  SceneObject* selectButton = nullptr;  // active while the shown truck is owned
  SceneObject* btnNext = nullptr;
  SceneObject* btnPrevoius = nullptr;
  SceneObject* garage_Cam = nullptr;
  SceneObject* main_CAm = nullptr;
  Text* totalCoins = nullptr;
  Text* price = nullptr;  // price of the shown truck, or a single space when it is owned
  static int _index;      // shown / selected vehicle index; lives across scene loads, not saved
  AudioSource* SoundClip = nullptr;  // click sound of the buttons

  void start() override;

  void SetVehicle();
  void Next();
  void Prevoius();
  void Buy();
  void Ok();
  void SelectVehicle();
  void BackButtone();
  void Back();
  void PlayClickSound();
  void DisableAllVehicles();
  Sequence DelayForPanelExit();

  static void describe(ClassBuilder<Garage>& c) {
    c.field("Panel", &Garage::Panel, 2)
        .field("Vehicle", &Garage::Vehicle, 1)
        .field("VehiclePrice", &Garage::VehiclePrice)
        .field("buyButton", &Garage::buyButton)
        .field("selectButton", &Garage::selectButton)
        .field("btnNext", &Garage::btnNext)
        .field("btnPrevoius", &Garage::btnPrevoius)
        .field("garage_Cam", &Garage::garage_Cam)
        .field("main_CAm", &Garage::main_CAm)
        .field("totalCoins", &Garage::totalCoins)
        .field("price", &Garage::price)
        .field("SoundClip", &Garage::SoundClip)
        .op("SetVehicle", &Garage::SetVehicle)
        .op("Next", &Garage::Next)
        .op("Prevoius", &Garage::Prevoius)
        .op("Buy", &Garage::Buy)
        .op("Ok", &Garage::Ok)
        .op("SelectVehicle", &Garage::SelectVehicle)
        .op("BackButtone", &Garage::BackButtone)
        .op("Back", &Garage::Back)
        .op("PlayClickSound", &Garage::PlayClickSound)
        .op("DisableAllVehicles", &Garage::DisableAllVehicles)
        .sequence("DelayForPanelExit", &Garage::DelayForPanelExit)
        .staticInt("_index", &_index)
        .resets([] { _index = 0; });
  }

 private:
  bool owned(int index) const;
  int vehicleCount() const { return static_cast<int>(Vehicle.size()); }
  void showCash();
  void hidePanels();
  void keepOwnedSelection();
};

}  // namespace nh
