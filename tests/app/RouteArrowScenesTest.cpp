// When the route arrow shows in the game's own scenes: only while the player drives, and never
// while the mission hides it itself.

#include <gtest/gtest.h>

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
 protected:
  // The arrow shows: its element is laid out and the HUD gives it a direction.
  static bool arrowShows(UiSystem& ui) {
    const UiScreen s = ui.screen();
    bool laidOut = false;
    for (const UiElement& e : s.elements()) {
      laidOut = laidOut || e.layout->widget == UiWidget::Route;
    }
    return laidOut && ui.hud().routeDegrees.has_value();
  }
};

// Each row plays a scene to a moment a player meets, then asks whether the arrow shows.
TEST_F(RouteArrowScenesTest, TheArrowShowsOnlyWhileThePlayerDrives) {
  struct Case {
    const char* what;
    const char* scene;
    int modes;             // the "Modes" preference: 0 off-road, 1 city, 2 school
    int level;             // the level index of the mode's selection
    bool startEngine;      // a lesson: its engine started when the button shows (7.5 s)
    const char* cutscene;  // a volume the truck then enters
    double seconds;        // then played on
    bool pause;            // then the mission's pause
    bool shows;
  };
  const Case cases[] = {
      {"the main menu", "MainMenu", 1, 0, false, nullptr, 1, false, false},
      // City level index 3: its truck stands in the intro from 8 s, the controls come at 15 s.
      {"a city intro, the truck already placed", "scene_night", 1, 3, false, nullptr, 12, false,
       false},
      {"city driving after the intro", "scene_night", 1, 3, false, nullptr, 17, false, true},
      {"the pause panel over a city drive", "scene_night", 1, 3, false, nullptr, 17, true, false},
      {"the off-road stage, driving from 1 s", "scene_night", 0, 0, false, nullptr, 2, false, true},
      {"a lesson's instructions, before the engine start", "scene_night", 2, 0, false, nullptr, 4,
       false, false},
      {"a lesson after the engine start", "scene_night", 2, 0, true, nullptr, 0, false, true},
      // The mission's own switch of the arrow: off in the turn lesson's cutscene ("L1Anim",
      // 23 s) and in the traffic-signal cutscene (19 s), while the driving controls stay up.
      {"the turn lesson's cutscene", "scene_night", 2, 0, true, "/School/Lesson1/TurnCutscene", 5,
       false, false},
      {"after the turn lesson's cutscene", "scene_night", 2, 0, true,
       "/School/Lesson1/TurnCutscene", 24, false, true},
      {"the traffic-signal cutscene", "scene_night", 2, 3, true, "/School/Lesson4/Signal", 5, false,
       false},
      {"after the traffic-signal cutscene", "scene_night", 2, 3, true, "/School/Lesson4/Signal", 21,
       false, true},
      {"the parking scene's loading panel", "scenenightParking", 0, 0, false, nullptr, 1, false,
       false},
      {"parking, driving to the bay", "scenenightParking", 0, 0, false, nullptr, 10, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart(true);
    Garage::_index = 0;
    prefs().setInt(keys::Modes, c.modes);
    LevelSelection::LevelNo = LevelSelectionM3::LevelNo = LevelSelection_Parking::LevelNo = c.level;
    load(c.scene);
    auto* game = behaviour<GameManager>();
    if (c.startEngine) {
      advance(7.5);
      game->m3_SB->get<Button>()->click();
      engine->flush();
      advance(3.5);  // the controls 3 s after the start
    }
    if (c.cutscene) {
      engine->triggerEnter(at(c.cutscene), *game->Player[Garage::_index]);
      engine->flush();
    }
    advance(c.seconds);
    if (c.pause) {
      game->Puasegame();
      engine->flush();
    }
    UiSystem ui(*engine);
    ui.resize(1920, 1080);
    EXPECT_EQ(arrowShows(ui), c.shows);
  }
}

}  // namespace
}  // namespace nh
