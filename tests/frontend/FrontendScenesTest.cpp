#include <set>
#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "behaviours/LightsMover.h"
#include "behaviours/TouchCameraRotation.h"
#include "frontend/Garage.h"
#include "platform/services/Device.h"
#include "platform/components/SpriteRenderer.h"

namespace nh {

using FrontendScenesTest = FrontendFixture;

// Every operation a player reaches has a control bound to it in its scene.
TEST_F(FrontendScenesTest, EveryPlayerOperationHasAControl) {
  struct Case {
    const char* scene;
    std::vector<std::string> ops;
  };
  const Case cases[] = {
      {"MainMenu",
       {"Play", "RateUs", "Open_Link", "UTM", "Exit", "Settings", "MusicOn", "MusicOff", "Steering",
        "Touch", "Back", "Yes", "No", "SelectMode01", "SelectMode0", "Levelselection_Parking"}},
      {"Modes_Selection",
       {"SelectMode0", "SelectMode01", "SelectMode03", "SelectMode04", "Levelselection_Parking",
        "Back", "Open_Link"}},
      {"Level_Selection", {"LevelSelect", "Back"}},
      {"Level_Selection School", {"LevelSelect", "Back"}},
      {"Level_Selection_Parking", {"LevelSelect", "Back"}},
      {"Garage", {"Next", "Prevoius", "Buy", "Ok", "SelectVehicle", "BackButtone"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    load(c.scene);
    std::set<std::string> bound;
    engine->activeScene()->forEachObject([&](SceneObject& o) {
      for (Button* b : o.getAll<Button>()) {
        for (const auto& a : b->onClick) {
          if (a.kind == ControlAction::Kind::Call && a.op) bound.insert(a.op->name);
        }
      }
    });
    for (const auto& op : c.ops) EXPECT_TRUE(bound.count(op)) << op << " has no control";
  }
}

// A screen reached from a paused mission runs game time again at its start (its delayed calls
// would never fire otherwise); the menu also returns the frame rate to the platform default.
TEST_F(FrontendScenesTest, StartRunsGameTimeAgain) {
  struct Case {
    const char* scene;
    bool resetsFrameRate;
  };
  const Case cases[] = {
      {"MainMenu", true},
      {"Modes_Selection", false},
      {"Garage", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    restart(true);
    engine->time().timeScale = 0;
    device().setTargetFrameRate(30);
    load(c.scene);
    EXPECT_EQ(engine->time().timeScale, 1);
    EXPECT_EQ(device().targetFrameRate(), c.resetsFrameRate ? 0 : 30);
  }
}

// The ambient touches: the garage's trucks stand on a drag-to-turn turntable, and the menu's two
// light groups swap colours.
TEST_F(FrontendScenesTest, TurntableAndMenuLights) {
  load("Garage");
  for (SceneObject* truck : behaviour<Garage>()->Vehicle) {
    ASSERT_NE(truck->parent(), nullptr);
    EXPECT_NE(truck->parent()->get<TouchCameraRotation>(), nullptr) << truck->path();
  }

  load("MainMenu");
  auto* lights = behaviour<LightsMover>();
  ASSERT_NE(lights, nullptr);
  ASSERT_FALSE(lights->first.empty());
  ASSERT_GE(lights->second.size(), lights->first.size());
  for (SceneObject* o : lights->first) EXPECT_NE(o->get<SpriteRenderer>(), nullptr);
  for (SceneObject* o : lights->second) EXPECT_NE(o->get<SpriteRenderer>(), nullptr);
}

}  // namespace nh
