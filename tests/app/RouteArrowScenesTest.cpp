// When the route arrow shows in the game's own scenes: only while the player drives, and never
// while the mission hides it itself.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "WorldProbes.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection.h"
#include "frontend/LevelSelectionM3.h"
#include "frontend/LevelSelection_Parking.h"
#include "missions/GameManager.h"
#include "platform/components/Button.h"
#include "platform/components/Route.h"
#include "platform/components/RouteProgress.h"
#include "platform/kits/VehicleController.h"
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

// Every street corner of the city levels' routes is announced under the arrow, on the side it
// turns, by 60 m before it and still at 30 m, and the small map shows the way round it: the truck
// is put on the route that far before the corner, heading along it. A corner is a point where the
// legs into and out of it (each 10 m or more) differ by 60 degrees or more.
TEST_F(RouteArrowScenesTest, EveryCityCornerIsAnnouncedBy60MetresBeforeIt) {
  int corners = 0;
  for (int level = 0; level < 10; ++level) {
    SCOPED_TRACE("city level index " + std::to_string(level));
    restart(true);
    Garage::_index = 0;
    prefs().setInt(keys::Modes, keys::kModeCity);
    LevelSelection::LevelNo = level;
    load("scene_night");
    GameManager& game = *behaviour<GameManager>();
    for (int i = 0; i < 60 * 60 && !game.ui->activeInHierarchy(); ++i) engine->runFrame();
    ASSERT_TRUE(game.ui->activeInHierarchy());
    advance(5);  // the hand-over's overlay goes
    const Route* route = Route::firstActive(*engine->activeScene(), prefs());
    ASSERT_NE(route, nullptr);
    const std::vector<Vec3>& p = route->points;
    SceneObject& truck = *game.Player[0];
    float lastCorner = 0;  // metres along the route
    float along = 0;
    for (std::size_t i = 1; i + 1 < p.size(); ++i) {
      along += world_test::flatDistance(p[i - 1], p[i]);
      Vec3 in = p[i] - p[i - 1], out = p[i + 1] - p[i];
      in.y = out.y = 0;
      if (in.length() < 10 || out.length() < 10) continue;
      const float turn = std::remainder(world_test::heading(out) - world_test::heading(in), 360.0f);
      if (std::fabs(turn) < 60) continue;
      const std::string side = turn < 0 ? "Turn left" : "Turn right";
      for (float before : {60.0f, 30.0f}) {
        if (along - before <= lastCorner + 5) continue;  // the corner before is still to come
        // Back along the way from the corner.
        float left = before;
        std::size_t k = i;
        while (k > 0 && world_test::flatDistance(p[k - 1], p[k]) < left) {
          left -= world_test::flatDistance(p[k - 1], p[k]);
          --k;
        }
        if (k == 0) continue;
        const Vec3 dir = (p[k - 1] - p[k]).normalized();
        const Vec3 place = p[k] + dir * left + Vec3::up() * 0.5f;
        engine->physics().teleport(truck, place, Quat::lookRotation(p[k] - p[k - 1]));
        // Put there rather than driven: the truck's count of points passed starts afresh.
        truck.get<VehicleController>()->routeProgress() = RouteProgress{};
        UiSystem ui(*engine);
        ui.resize(1280, 720);
        const UiHud hud = ui.hud();
        ASSERT_TRUE(hud.routeDegrees.has_value()) << "no arrow";
        const std::string notice = hud.turn;
        // The small map shows the way on round the corner, on its side.
        bool mapped = false;
        for (const Vec2& m : hud.routeMap) {
          mapped = mapped || (m.y > before - 10 && (turn < 0 ? -m.x : m.x) > 15);
        }
        EXPECT_TRUE(mapped) << before << " m before the corner at " << p[i] << ": not on the map";
        EXPECT_EQ(notice.rfind(side, 0), 0u)
            << before << " m before the corner at " << p[i] << ": \"" << notice << "\"";
        ++corners;
      }
      lastCorner = along;
    }
  }
  EXPECT_GT(corners, 20);
}

}  // namespace
}  // namespace nh
