#include <string>

#include "FrontendFixture.h"
#include "frontend/LevelSelectionM3.h"
#include "state/PrefKeys.h"

namespace nh {

using ModeSelectionTest = FrontendFixture;

// Every mode button: "Modes" stored at the press, the loading indicator, the wait, the next scene.
TEST_F(ModeSelectionTest, EveryButton) {
  struct Case {
    const char* control;
    int modes;  // "Modes" right after the press; 9 = left as it was
    bool loading;
    double wait;  // seconds of game time
    const char* next;
  };
  // Every press shows the loading text: the operation itself for the missions, the button's own
  // binding for the level selections, whose operations leave it off.
  const Case cases[] = {
      {"/Canvas/Offroad", 0, true, 4, "scene_night"},
      {"/Canvas/City", 1, true, 3, "Level_Selection"},
      {"/Canvas/SchoolDrive", 2, true, 4, "scene_night"},
      {"/Canvas/SchoolLessons", 2, true, 3, "Level_Selection School"},
      {"/Canvas/Parking", 9, true, 4, "Level_Selection_Parking"},  // stores no mode
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    restart(true);
    prefs().setInt(keys::Modes, 9);
    load("Modes_Selection");
    click(c.control);
    EXPECT_EQ(prefs().getInt(keys::Modes), c.modes);
    EXPECT_EQ(active("/Canvas/Loading"), c.loading);
    advance(c.wait - 0.1);
    EXPECT_EQ(scene(), "Modes_Selection") << "too early";
    advance(0.2);
    EXPECT_EQ(scene(), c.next);
  }
}

TEST_F(ModeSelectionTest, BackReturnsToTheGarageAtOnce) {
  load("Modes_Selection");
  click("/Canvas/Back");
  EXPECT_EQ(scene(), "Garage");
}

// Lessons, then off-road within 3 s: "Modes" holds the last press (off-road), but the lesson
// selection's shorter wait fires first and opens it.
TEST_F(ModeSelectionTest, LessonsThenOffroadWithinThreeSeconds) {
  load("Modes_Selection");
  click("/Canvas/SchoolLessons");
  advance(1);
  click("/Canvas/Offroad");
  EXPECT_EQ(prefs().getInt(keys::Modes), 0);
  advance(2.1);
  EXPECT_EQ(scene(), "Level_Selection School");
  EXPECT_EQ(prefs().getInt(keys::Modes), 0);
}

// Parking, then city within 1 s: the city selection's 3 s wait ends first and cancels the
// parking load, so the city screen stays.
TEST_F(ModeSelectionTest, ParkingThenCityWithinOneSecond) {
  load("Modes_Selection");
  click("/Canvas/Parking");
  advance(0.5);
  click("/Canvas/City");
  advance(3.1);
  EXPECT_EQ(scene(), "Level_Selection");
  advance(1);
  EXPECT_EQ(scene(), "Level_Selection");
}

// The school mission straight after launch plays lesson index 0.
TEST_F(ModeSelectionTest, SchoolMissionRightAfterLaunch) {
  load("Modes_Selection");
  click("/Canvas/SchoolDrive");
  advance(4.1);
  EXPECT_EQ(scene(), "scene_night");
  EXPECT_EQ(prefs().getInt(keys::Modes), 2);
  EXPECT_EQ(LevelSelectionM3::LevelNo, 0);
}

TEST_F(ModeSelectionTest, LinkButtonOpensOnlyWebAddresses) {
  loadEdited("Modes_Selection", [](nlohmann::json& j) {
    (*object(j, "/Canvas/Privacy"))["components"][0]["onClick"][0]["arg"] = "file:///etc/passwd";
  });
  click("/Canvas/Privacy");
  EXPECT_EQ(events("url-refused").size(), 1u);
  load("Modes_Selection");
  click("/Canvas/Privacy");
  EXPECT_EQ(events("open-url").size(), 1u);
}

}  // namespace nh
