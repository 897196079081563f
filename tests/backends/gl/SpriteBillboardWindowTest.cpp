// A world sprite stands up as a 1.6 m sign by its own `billboard` field, whatever behaviours sit
// beside it (the parking bays' PARKED sign keeps its LookAtCamera either way). Window test: run
// under tools/with-xvfb.sh.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <sstream>
#include <string>

#include "GameFixture.h"
#include "app/Console.h"
#include "app/WindowApp.h"
#include "backends/gl/GlRenderer.h"
#include "backends/gl/Mat4.h"
#include "platform/components/SpriteRenderer.h"

namespace nh {
namespace {

class SpriteBillboardTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SdlWindow::Options o;
    o.width = 480;
    o.height = 270;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    app = WindowApp::open(*engine, o, NH_SOURCE_DIR "/assets", error);
    ASSERT_TRUE(app) << "no window: " << error;
  }
  void TearDown() override { app.reset(); }

  void run(std::initializer_list<const char*> lines) {
    Console console(*engine, engine->adNetwork());
    for (const char* line : lines) {
      std::ostringstream out;
      EXPECT_TRUE(console.execute(line, out)) << line << ": " << out.str();
    }
  }
  // Draws a picture; the colour (0..255) of the pixel where the world point `p` lands in it.
  std::array<int, 3> colourAt(Vec3 p) {
    app->draw(1.0 / 60);
    const int w = app->window().width(), h = app->window().height();
    const auto rgba = app->renderer().readPixels(w, h);
    const CameraPose& pose = dynamic_cast<GlRenderer&>(engine->renderer()).lastPose();
    const Mat4 vp = Mat4::perspective(pose.fovY, static_cast<float>(w) / static_cast<float>(h),
                                      0.3f, pose.farClip) *
                    Mat4::view(pose.position, pose.rotation);
    const auto c = vp.transform4(p);
    const int x = static_cast<int>((c[0] / c[3] * 0.5f + 0.5f) * static_cast<float>(w));
    const int y = static_cast<int>((0.5f - c[1] / c[3] * 0.5f) * static_cast<float>(h));
    EXPECT_TRUE(c[3] > 0 && x >= 0 && y >= 0 && x < w && y < h) << "out of the picture";
    if (!(x >= 0 && y >= 0 && x < w && y < h)) return {};
    const auto k =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) *
        4;
    return {rgba[k], rgba[k + 1], rgba[k + 2]};
  }

  std::unique_ptr<WindowApp> app;
};

TEST_F(SpriteBillboardTest, ASpriteStandsAsASignOnlyWhenItIsABillboard) {
  run({"set static LevelSelection_Parking.LevelNo 0", "load scenenightParking", "advance 10"});
  SceneObject* sign = engine->activeScene()->find("/Levels/Level1/Finish/ParkedSign");
  ASSERT_NE(sign, nullptr);
  auto* sprite = sign->get<SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  ASSERT_TRUE(sprite->billboard) << "the scene's PARKED sign stands";
  ASSERT_TRUE(sign->getByClass("LookAtCamera"));
  // Half a metre above the sprite's middle: on the standing sign's face, above a flat plate.
  const Vec3 probe = sign->position() + Vec3{0, 0.5f, 0};
  const std::array<int, 3> without = colourAt(probe);
  struct Row {
    const char* what;
    bool billboard;
    bool shows;  // the sign's green at the probe
  };
  const Row rows[] = {
      {"a billboard: the standing sign", true, true},
      // The same sprite, LookAtCamera still beside it: a flat plate, nothing above its middle.
      {"no billboard: a flat plate", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sprite->billboard = row.billboard;
    sign->setActive(true);
    const std::array<int, 3> with = colourAt(probe);
    sign->setActive(false);
    const bool green = with[1] > with[0] + 20 && with[1] > with[2];
    EXPECT_EQ(green, row.shows) << with[0] << " " << with[1] << " " << with[2];
    if (!row.shows) {
      EXPECT_EQ(with, without);
    }
  }
}

}  // namespace
}  // namespace nh
