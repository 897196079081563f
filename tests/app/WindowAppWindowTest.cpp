// Window tests: run under tools/with-xvfb.sh (a private Xvfb and Mesa's llvmpipe).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameFixture.h"
#include "app/WindowApp.h"
#include "backends/gl/GlRenderer.h"

namespace nh {
namespace {

class WindowAppTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SdlWindow::Options o;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    app = WindowApp::open(*engine, o, error);
    ASSERT_TRUE(app) << "no window: " << error;
  }
  void TearDown() override { app.reset(); }

  std::unique_ptr<WindowApp> app;
};

TEST_F(WindowAppTest, ContextIsSoftwareRendered) {
  EXPECT_NE(app->window().rendererName().find("llvmpipe"), std::string::npos)
      << app->window().rendererName();
}

}  // namespace
}  // namespace nh
