// Window tests: run under tools/with-xvfb.sh (a private Xvfb and Mesa's llvmpipe).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "GameFixture.h"
#include "app/Console.h"
#include "app/WindowApp.h"
#include "platform/kits/SimulatedAdNetwork.h"

namespace nh {
namespace {

using SteadyFrameWindowTest = GameFixture;

// City level 1 driving in a window: the game's frames and the window's pictures (the renderer's
// meshes and lights, the camera, the UI over them) walk neither the scene's tree nor the
// survivors'; they read the engine's hook-kept lists.
TEST_F(SteadyFrameWindowTest, DrivingFramesInAWindowWalkNoTree) {
  SdlWindow::Options o;
  o.width = 640;
  o.height = 360;
  o.hidden = true;
  o.vsync = false;
  std::string error;
  std::unique_ptr<WindowApp> app = WindowApp::open(*engine, o, NH_SOURCE_DIR "/assets", error);
  ASSERT_TRUE(app) << "no window: " << error;
  Console console(*engine, engine->adNetwork());
  for (const char* line : {"set pref Modes 1", "set static LevelSelection.LevelNo 0",
                           "load scene_night", "advance 50"}) {
    std::ostringstream out;
    ASSERT_TRUE(console.execute(line, out)) << line << ": " << out.str();
  }
  app->draw(1.0 / 60);  // the first picture makes the engine's lists
  const Scene& scene = *engine->activeScene();
  const std::uint64_t before = scene.walks() + engine->survivors().walks();
  for (int i = 0; i < 10; ++i) {
    engine->runFrame();
    app->draw(1.0 / 60);
  }
  EXPECT_EQ(scene.walks() + engine->survivors().walks(), before);
  EXPECT_EQ(&scene, engine->activeScene());
  EXPECT_GT(app->renderer().stats().triangles, 0);
  app.reset();
}

}  // namespace
}  // namespace nh
