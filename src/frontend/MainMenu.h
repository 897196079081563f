#pragma once

#include <string>
#include <vector>

#include "platform/components/Text.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// The main menu: applies the saved sound and control settings, starts the menu music, shows the
// cash, and switches its panels by index. Mode buttons store a mode and open the next screen.
class MainMenu : public Behaviour {
 public:
  // Panels by index: 0 main, 1 settings, 2 exit confirmation, 3 shown 3 s after play,
  // 4 shown with the main panel, 5 shown while the play scene change is pending.
  std::vector<SceneObject*> Panel;
  SceneObject* MusicButton1 = nullptr;  // music-on button
  SceneObject* MusicButton2 = nullptr;  // music-off button
  SceneObject* garage_Cam = nullptr;
  SceneObject* main_CAm = nullptr;
  Text* totalCoins = nullptr;

  void start() override;

  void Load001();
  void Play();
  void GarageDelay();
  void RateUs();
  void Open_Link(const std::string& link);
  void UTM();
  void Exit();
  void Settings();
  void MusicOn();
  void MusicOff();
  void Steering();
  void Touch();
  void Back();
  void Yes();
  void No();
  void HideAllPanels();
  void SelectMode01();
  void LevelSelction();
  void SelectMode0();
  void Offroaddmoed();
  void Levelselection_Parking();

  static void describe(ClassBuilder<MainMenu>& c) {
    c.field("Panel", &MainMenu::Panel, 6)
        .field("MusicButton1", &MainMenu::MusicButton1)
        .field("MusicButton2", &MainMenu::MusicButton2)
        .field("garage_Cam", &MainMenu::garage_Cam)
        .field("main_CAm", &MainMenu::main_CAm)
        .field("totalCoins", &MainMenu::totalCoins)
        .op("Load001", &MainMenu::Load001)
        .op("Play", &MainMenu::Play)
        .op("GarageDelay", &MainMenu::GarageDelay)
        .op("RateUs", &MainMenu::RateUs)
        .op("Open_Link", &MainMenu::Open_Link)
        .op("UTM", &MainMenu::UTM)
        .op("Exit", &MainMenu::Exit)
        .op("Settings", &MainMenu::Settings)
        .op("MusicOn", &MainMenu::MusicOn)
        .op("MusicOff", &MainMenu::MusicOff)
        .op("Steering", &MainMenu::Steering)
        .op("Touch", &MainMenu::Touch)
        .op("Back", &MainMenu::Back)
        .op("Yes", &MainMenu::Yes)
        .op("No", &MainMenu::No)
        .op("HideAllPanels", &MainMenu::HideAllPanels)
        .op("SelectMode01", &MainMenu::SelectMode01)
        .op("LevelSelction", &MainMenu::LevelSelction)
        .op("SelectMode0", &MainMenu::SelectMode0)
        .op("Offroaddmoed", &MainMenu::Offroaddmoed)
        .op("Levelselection_Parking", &MainMenu::Levelselection_Parking);
  }

 private:
  static void setSelectable(SceneObject* o, bool selectable);
  void showPanel(int i);
  void showCash();
  void panelBannerRule();
};

}  // namespace nh
