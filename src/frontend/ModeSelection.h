#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// The mode selection screen: each mode button stores "Modes" at once and opens the mission scene
// or a level selection screen after a fixed wait; back returns to the garage.
class ModeSelection : public Behaviour {
 public:
  SceneObject* loading0 =
      nullptr;  // loading indicator of the buttons that go straight to a mission

  void start() override;

  void SelectMode0();
  void SelectMode01();
  void SelectMode03();
  void SelectMode04();
  void Levelselection_Parking();
  void LevelLoading();
  void LevelLoading1();
  void LevelSelction0();
  void LevelSelctionSchool();
  void LevelLoading4();
  void Back();
  void Open_Link(const std::string& link);

  static void describe(ClassBuilder<ModeSelection>& c) {
    c.field("loading0", &ModeSelection::loading0)
        .op("SelectMode0", &ModeSelection::SelectMode0)
        .op("SelectMode01", &ModeSelection::SelectMode01)
        .op("SelectMode03", &ModeSelection::SelectMode03)
        .op("SelectMode04", &ModeSelection::SelectMode04)
        .op("Levelselection_Parking", &ModeSelection::Levelselection_Parking)
        .op("LevelLoading", &ModeSelection::LevelLoading)
        .op("LevelLoading1", &ModeSelection::LevelLoading1)
        .op("LevelSelction0", &ModeSelection::LevelSelction0)
        .op("LevelSelctionSchool", &ModeSelection::LevelSelctionSchool)
        .op("LevelLoading4", &ModeSelection::LevelLoading4)
        .op("Back", &ModeSelection::Back)
        .op("Open_Link", &ModeSelection::Open_Link);
  }

 private:
  void showLoading();
};

}  // namespace nh
