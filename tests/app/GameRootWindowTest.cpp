// Window tests: run under tools/with-xvfb.sh (a private Xvfb and Mesa's llvmpipe).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "app/GameRoot.h"
#include "app/WindowApp.h"
#include "backends/gl/GlRenderer.h"
#include "backends/sdl/SdlWindow.h"
#include "platform/core/Engine.h"

namespace nh {
namespace {

// The game's window: the engine draws into it from its first frame (no renderer is handed over
// later), the app draws through it, and the root frees the engine's GL objects before the
// window's context.
TEST(GameRootWindow, TheEngineDrawsIntoTheWindowFromItsFirstFrame) {
  std::string error;
  SdlWindow::Options o;
  o.width = 320;
  o.height = 180;
  o.hidden = true;
  o.vsync = false;
  auto window = SdlWindow::open(o, error);
  ASSERT_TRUE(window) << "no window: " << error;
  SdlWindow* opened = window.get();
  GameRoot::Parts parts;
  parts.assetsDir = NH_SOURCE_DIR "/assets";
  parts.headless = false;
  parts.window = std::move(window);
  auto root = std::make_unique<GameRoot>(std::move(parts), error);
  ASSERT_EQ(root->window(), opened) << error;
  ASSERT_NE(root->renderer(), nullptr);
  Engine& engine = root->engine();
  EXPECT_EQ(&engine.renderer(), root->renderer());
  EXPECT_EQ(engine.time().frameCount, 0);

  auto app = WindowApp::open(engine, *root->window(), *root->renderer(), NH_SOURCE_DIR "/assets");
  engine.loadSceneNow(0);
  engine.runFrame();
  app->draw(1.0 / 60);
  EXPECT_EQ(engine.renderer().takeDrawError(), "");
  EXPECT_GT(engine.renderer().stats().drawCalls, 0);
  // The app borrows the engine's renderer; closing it leaves the renderer in place.
  app.reset();
  EXPECT_EQ(&engine.renderer(), root->renderer());
  root.reset();
}

}  // namespace
}  // namespace nh
