#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "platform/components/Route.h"
#include "platform/render/CameraDirector.h"
#include "platform/ui/UiSystem.h"

namespace nh {
namespace {

using SteadyFrameTest = GameFixture;

// The mission scene's off-road level playing, with the window's UI and camera over it: a frame
// of the game, the HUD and screen, the camera and the route arrow walk neither the scene's tree
// nor the survivors' (every lookup reads the engine's hook-kept lists). A lookup that walked the
// tree each frame again would count here.
TEST_F(SteadyFrameTest, AFrameWithItsUiAndCameraWalksNoTree) {
  prefs().setInt("Modes", 0);
  load("scene_night");
  advance(1.1);
  ASSERT_EQ(errorsText(), "");
  UiSystem ui(*engine);
  ASSERT_EQ(ui.loadFont(UiFont::defaultPath(NH_SOURCE_DIR "/assets")), "");
  CameraDirector cameras;
  const auto lookups = [&] {
    ui.build(1920, 1080);
    ui.pointerMoved(960, 540);
    const CameraPose pose = cameras.update(*engine, 1.0 / 60);
    const Route* route = Route::firstActive(*engine->activeScene(), prefs());
    return std::pair{pose.camera, route};
  };
  // The first lookups make the engine's lists: the one walk each list takes.
  const auto [camera, route] = lookups();
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(route, nullptr) << "the level's route";
  ASSERT_GT(engine->activeScene()->objectCount(), 1000u);

  const Scene& scene = *engine->activeScene();
  const std::uint64_t before = scene.walks() + engine->survivors().walks();
  for (int i = 0; i < 30; ++i) {
    engine->runFrame();
    lookups();
  }
  EXPECT_EQ(scene.walks() + engine->survivors().walks(), before);
  EXPECT_EQ(&scene, engine->activeScene()) << "the level went on in the same scene";
}

}  // namespace
}  // namespace nh
