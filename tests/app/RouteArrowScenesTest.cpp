// When the route arrow shows in the game's own scenes: only while the player drives, and never
// while the mission hides it itself.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "GameFixture.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection.h"
#include "frontend/LevelSelectionM3.h"
#include "frontend/LevelSelection_Parking.h"
#include "missions/GameManager.h"
#include "platform/components/Button.h"
#include "platform/ui/UiSystem.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

class RouteArrowScenesTest : public GameFixture {
 public:
  // For the table's rows.
  using GameFixture::advance;
  using GameFixture::behaviour;
  using GameFixture::engine;
  using GameFixture::load;
  using GameFixture::prefs;

  // The arrow shows: its element is laid out and the HUD gives it a direction.
  bool arrowShows(UiSystem& ui) {
    const UiScreen s = ui.screen();
    bool laidOut = false;
    for (const UiElement& e : s.elements()) laidOut = laidOut || e.layout->widget == UiWidget::Route;
    return laidOut && ui.hud().routeDegrees.has_value();
  }

  // A school lesson from its start to the controls: the engine started when its button shows.
  void schoolDrive(int lesson) {
    prefs().setInt(keys::Modes, 2);
    LevelSelectionM3::LevelNo = lesson;
    load("scene_night");
    advance(7.5);
    GameManager& game = *behaviour<GameManager>();
    game.m3_SB->get<Button>()->click();
    engine->flush();
    advance(3.5);
  }
  void enterVolume(const char* path) {
    GameManager& game = *behaviour<GameManager>();
    engine->triggerEnter(at(path), *game.Player[Garage::_index]);
    engine->flush();
  }
};

// Each row plays a scene to a moment a player meets, then asks whether the arrow shows.
TEST_F(RouteArrowScenesTest, TheArrowShowsOnlyWhileThePlayerDrives) {
  struct Case {
    const char* what;
    std::function<void(RouteArrowScenesTest&)> play;
    bool shows;
  };
  using T = RouteArrowScenesTest;
  const auto city = [](int level, double seconds) {
    return [level, seconds](T& t) {
      t.prefs().setInt(keys::Modes, 1);
      LevelSelection::LevelNo = level;
      t.load("scene_night");
      t.advance(seconds);
    };
  };
  const Case cases[] = {
      {"the main menu", [](T& t) { t.load("MainMenu"); t.advance(1); }, false},
      // City level index 3: its truck stands in the intro from 8 s, the controls come at 15 s.
      {"a city intro, the truck already placed", city(3, 12), false},
      {"city driving after the intro", city(3, 17), true},
      {"the pause panel over a city drive",
       [&](T& t) {
         city(3, 17)(t);
         t.behaviour<GameManager>()->Puasegame();
         t.engine->flush();
       },
       false},
      {"the off-road stage, driving from 1 s", [](T& t) {
         t.prefs().setInt(keys::Modes, 0);
         t.load("scene_night");
         t.advance(2);
       }, true},
      {"a school lesson's instructions, before the engine start", [](T& t) {
         t.prefs().setInt(keys::Modes, 2);
         LevelSelectionM3::LevelNo = 0;
         t.load("scene_night");
         t.advance(4);
       }, false},
      {"a school lesson after the engine start", [](T& t) { t.schoolDrive(0); }, true},
      // The mission's own switch of the arrow: off in the turn lesson's cutscene ("L1Anim",
      // 23 s) and in the traffic-signal cutscene (19 s), while its driving controls stay up.
      {"the turn lesson's cutscene",
       [](T& t) {
         t.schoolDrive(0);
         t.enterVolume("/School/Lesson1/TurnCutscene");
         t.advance(5);
       },
       false},
      {"after the turn lesson's cutscene",
       [](T& t) {
         t.schoolDrive(0);
         t.enterVolume("/School/Lesson1/TurnCutscene");
         t.advance(24);
       },
       true},
      {"the traffic-signal cutscene",
       [](T& t) {
         t.schoolDrive(3);
         t.enterVolume("/School/Lesson4/Signal");
         t.advance(5);
       },
       false},
      {"after the traffic-signal cutscene",
       [](T& t) {
         t.schoolDrive(3);
         t.enterVolume("/School/Lesson4/Signal");
         t.advance(21);
       },
       true},
      {"the parking scene's loading panel", [](T& t) {
         LevelSelection_Parking::LevelNo = 0;
         t.load("scenenightParking");
         t.advance(1);
       }, false},
      {"parking, driving to the bay", [](T& t) {
         LevelSelection_Parking::LevelNo = 0;
         t.load("scenenightParking");
         t.advance(10);
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart(true);
    Garage::_index = 0;
    c.play(*this);
    UiSystem ui(*engine);
    ui.resize(1920, 1080);
    EXPECT_EQ(arrowShows(ui), c.shows);
  }
}

}  // namespace
}  // namespace nh
