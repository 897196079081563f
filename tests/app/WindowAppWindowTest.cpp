// Window tests: run under tools/with-xvfb.sh (a private Xvfb and Mesa's llvmpipe).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/Console.h"
#include "app/GameSetup.h"
#include "app/WindowApp.h"
#include "backends/gl/GlRenderer.h"
#include "backends/gl/Mat4.h"
#include "backends/gl/PngWriter.h"
#include "backends/headless/HeadlessRenderer.h"
#include "platform/components/Collider.h"
#include "platform/components/MeshRenderer.h"
#include "platform/kits/SimulatedAdNetwork.h"

namespace nh {
namespace {

class WindowAppTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    open(1280, 720);
  }
  void TearDown() override { app.reset(); }

  void open(int width, int height) {
    app.reset();
    SdlWindow::Options o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    app = WindowApp::open(*engine, o, NH_SOURCE_DIR "/assets", error);
    ASSERT_TRUE(app) << "no window: " << error;
  }

  // Console lines, failing the test on an error line.
  void run(std::initializer_list<const char*> lines) {
    Console console(*engine, engine->adNetwork());
    for (const char* line : lines) {
      std::ostringstream out;
      EXPECT_TRUE(console.execute(line, out)) << line << ": " << out.str();
    }
  }

  struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    // Mean brightness (0..255) of a square of `r` pixels around (x, y).
    double mean(int x, int y, int r = 3) const {
      double sum = 0;
      int n = 0;
      for (int j = y - r; j <= y + r; ++j) {
        for (int i = x - r; i <= x + r; ++i) {
          if (i < 0 || j < 0 || i >= width || j >= height) continue;
          const std::size_t k = (static_cast<std::size_t>(j) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(i)) *
                                4;
          sum += (rgba[k] + rgba[k + 1] + rgba[k + 2]) / 3.0;
          ++n;
        }
      }
      return n ? sum / n : 0;
    }
  };
  Image frame() {
    app->draw(1.0 / 60);
    Image img{app->window().width(), app->window().height(), {}};
    img.rgba = app->renderer().readPixels(img.width, img.height);
    EXPECT_EQ(GlRenderer::takeError(), static_cast<GLenum>(GL_NO_ERROR));
    return img;
  }
  // Where a world point lands in the last frame, in pixels from the top left.
  std::pair<int, int> project(Vec3 p) const {
    const CameraPose& pose = gl().lastPose();
    const float aspect =
        static_cast<float>(app->window().width()) / static_cast<float>(app->window().height());
    const Mat4 vp = Mat4::perspective(pose.fovY, aspect, 0.3f, pose.farClip) *
                    Mat4::view(pose.position, pose.rotation);
    const auto c = vp.transform4(p);
    const float x = (c[0] / c[3] * 0.5f + 0.5f) * static_cast<float>(app->window().width());
    const float y = (0.5f - c[1] / c[3] * 0.5f) * static_cast<float>(app->window().height());
    return {static_cast<int>(x), static_cast<int>(y)};
  }
  // City mode, level 1, after its intro: the truck on the road with its headlights on.
  void driveCityLevel1() {
    run({"set pref Modes 1", "set static LevelSelection.LevelNo 0", "load scene_night",
         "advance 50"});
    ASSERT_NE(selectedTruck(*engine), nullptr);
  }

  // The window's renderer, which the engine holds while the window is open.
  GlRenderer& gl() const { return dynamic_cast<GlRenderer&>(engine->renderer()); }

  std::unique_ptr<WindowApp> app;
};

TEST_F(WindowAppTest, ContextIsSoftwareRendered) {
  EXPECT_NE(app->window().rendererName().find("llvmpipe"), std::string::npos)
      << app->window().rendererName();
}

// While the window is open the engine holds its GL renderer (the loop draws through the engine's
// Renderer interface); when it closes, the engine goes on with a headless one.
TEST_F(WindowAppTest, TheEngineHoldsTheWindowsRendererUntilItCloses) {
  EXPECT_NE(dynamic_cast<GlRenderer*>(&engine->renderer()), nullptr);
  app.reset();
  EXPECT_NE(dynamic_cast<HeadlessRenderer*>(&engine->renderer()), nullptr);
  engine->runFrame();
  EXPECT_EQ(dynamic_cast<HeadlessRenderer&>(engine->renderer()).framesRendered(), 1);
}

// The first frames of every scene of the build list draw without a GL error.
TEST_F(WindowAppTest, EveryScenesFirstFramesDrawWithoutGlErrors) {
  const int scenes = static_cast<int>(engine->scenes().buildList().size());
  ASSERT_GT(scenes, 0);
  for (int i = 0; i < scenes; ++i) {
    SCOPED_TRACE("build index " + std::to_string(i));
    ASSERT_TRUE(engine->loadSceneNow(i)) << errorsText();
    for (int f = 0; f < 3; ++f) {
      engine->runFrame();
      app->draw(1.0 / 60);
    }
    EXPECT_EQ(GlRenderer::takeError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(app->renderer().stats().drawCalls, 0);
  }
}

// The renderer draws what the engine's hooks say is live: an object switched off leaves the
// picture at once and comes back when switched on, with no walk of the scene.
TEST_F(WindowAppTest, ARendererSwitchedOffLeavesThePictureAndComesBack) {
  driveCityLevel1();
  SceneObject& truck = *selectedTruck(*engine);
  frame();
  const long long with = app->renderer().stats().triangles;
  truck.setActive(false);
  frame();
  const long long without = app->renderer().stats().triangles;
  EXPECT_LT(without, with);
  truck.setActive(true);
  frame();
  EXPECT_EQ(app->renderer().stats().triangles, with);
}

// What a driver must see: a dark night sky, the road lit ahead of the truck by its headlights and
// dark beside the beams, the truck drawn from behind.
TEST_F(WindowAppTest, DrivingViewShowsNightSkyAndHeadlightsOnTheRoad) {
  driveCityLevel1();
  const Image img = frame();
  // The sky above the street: near black with a blue cast.
  const double sky = img.mean(img.width / 2, 8, 6);
  EXPECT_LT(sky, 30) << "the sky must read as night";

  const SceneObject& truck = *selectedTruck(*engine);
  // On the road 24 m ahead, where it shows beyond the trailer's roof, in the right beam; and as
  // far ahead but outside the beams.
  const Vec3 ahead = truck.position() + truck.forward() * 24 + Vec3{0, -0.45f, 0};
  const Vec3 right = truck.rotation().rotate(Vec3::right());
  const auto [ax, ay] = project(ahead + right * 3.2f);
  const auto [bx, by] = project(ahead + right * 9.0f);
  const double lit = img.mean(ax, ay), beside = img.mean(bx, by);
  EXPECT_GT(lit, 40) << "the road ahead of the headlights";
  EXPECT_GT(lit, beside * 1.6) << "lit " << lit << " beside " << beside;
}

// The chase view reads: the hitched trailer's roof keeps low in the picture (it reached up to the
// middle once, hiding the road), the truck sits in the lower half, and the road far ahead shows
// above both.
TEST_F(WindowAppTest, TheChaseViewKeepsTheTrailerRoofLowAndShowsTheRoadAhead) {
  driveCityLevel1();
  const Image img = frame();
  const SceneObject& truck = *selectedTruck(*engine);
  const SceneObject* trailer = nullptr;
  engine->activeScene()->forEachObject([&](SceneObject& o) {
    const auto* mesh = o.get<MeshRenderer>();
    if (!trailer && o.activeInHierarchy() && mesh && mesh->mesh.name.starts_with("trailer_")) {
      trailer = &o;
    }
  });
  ASSERT_NE(trailer, nullptr) << "city level 1 hauls a trailer";
  const auto& box = *trailer->get<BoxCollider>();
  // The middle of the roof's front edge (behind the cab): the roof covers the picture below it.
  const Vec3 roofFront =
      trailer->position() +
      trailer->rotation().rotate(box.center + Vec3{0, box.size.y / 2, box.size.z / 2});
  const auto [rx, roofY] = project(roofFront);
  EXPECT_GT(roofY, img.height * 58 / 100) << "the roof starts " << roofY << " px from the top";
  const auto [tx, truckY] = project(truck.position());
  EXPECT_GT(truckY, img.height / 2);
  EXPECT_LT(truckY, img.height);
  EXPECT_NEAR(tx, img.width / 2, img.width / 20);
  const auto [fx, farY] = project(truck.position() + truck.forward() * 40 + Vec3{0, -0.45f, 0});
  EXPECT_GT(farY, img.height / 3) << "the road 40 m ahead, below the horizon";
  EXPECT_LT(farY, roofY) << "and above the roof";
}

// The pause panel covers the driving view while it is open, and lets it through once closed.
TEST_F(WindowAppTest, PausePanelShowsAndHides) {
  driveCityLevel1();
  const Image driving = frame();
  // The road in the right headlight's beam beyond the trailer's roof, bright in the driving
  // view, which the panel then covers.
  const SceneObject& truck = *selectedTruck(*engine);
  const auto [cx, cy] = project(truck.position() + truck.forward() * 24 +
                                truck.rotation().rotate(Vec3::right()) * 3.2f + Vec3{0, -0.45f, 0});
  ASSERT_GT(driving.mean(cx, cy, 20), 30) << "a bright patch to cover";
  run({"call GameManager Puasegame", "advance 3"});
  ASSERT_TRUE(active("/Canvas/Panels/Pause"));
  const Image paused = frame();
  run({"call GameManager Resume", "advance 3"});
  ASSERT_FALSE(active("/Canvas/Panels/Pause"));
  const Image resumed = frame();
  EXPECT_LT(paused.mean(cx, cy, 20), driving.mean(cx, cy, 20) * 0.7);
  EXPECT_NEAR(resumed.mean(cx, cy, 20), driving.mean(cx, cy, 20), 6);
}

// `screenshot FILE` writes the window's frame as a PNG of its size.
TEST_F(WindowAppTest, ScreenshotWordWritesThePng) {
  const auto path =
      std::filesystem::temp_directory_path() / ("nh-shot-" + std::to_string(::getpid()) + ".png");
  Console console(*engine, engine->adNetwork());
  console.setScreenshotHandler([this](const std::string& p) { return app->screenshot(p); });
  std::ostringstream out;
  ASSERT_TRUE(console.execute("boot", out));
  ASSERT_TRUE(console.execute("screenshot " + path.string(), out)) << out.str();
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
  ASSERT_TRUE(PngWriter::read(path.string(), w, h, px));
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  std::filesystem::remove(path);
  EXPECT_FALSE(console.execute("screenshot /no/such/folder/x.png", out));
  EXPECT_NE(out.str().find("cannot write"), std::string::npos) << out.str();
}

// Golden images: a small frame of a fixed state, compared with a per-channel tolerance (Mesa
// versions round differently). NH_BLESS_GOLDENS=1 writes new ones into tests/data/golden; a
// failure leaves the actual frame and a difference image in the temporary folder.
TEST_F(WindowAppTest, FramesMatchTheirGoldenImages) {
  open(480, 270);
  struct Case {
    const char* name;
    std::initializer_list<const char*> lines;
  } cases[] = {
      {"city_level1_start",  // the chase view at the start of city level 1
       {"set pref Modes 1", "set static LevelSelection.LevelNo 0", "load scene_night",
        "advance 50"}},
      {"parking_level1_start",  // the parking lot of level 1
       {"set static LevelSelection_Parking.LevelNo 0", "load scenenightParking", "advance 10"}},
  };
  const bool bless = std::getenv("NH_BLESS_GOLDENS") != nullptr;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app->frames().cameras().reset();
    run(c.lines);
    const Image img = frame();
    const std::string golden = std::string(NH_TEST_DATA_DIR) + "/golden/" + c.name + ".png";
    if (bless) {
      std::filesystem::create_directories(std::string(NH_TEST_DATA_DIR) + "/golden");
      ASSERT_TRUE(PngWriter::write(golden, img.width, img.height, img.rgba));
      continue;
    }
    Image want;
    ASSERT_TRUE(PngWriter::read(golden, want.width, want.height, want.rgba))
        << "no golden image " << golden << "; make one with NH_BLESS_GOLDENS=1";
    ASSERT_EQ(want.width, img.width);
    ASSERT_EQ(want.height, img.height);
    constexpr int kTolerance = 24;  // per channel, of 255
    std::vector<std::uint8_t> diff(img.rgba.size(), 255);
    std::size_t off = 0;
    for (std::size_t k = 0; k < img.rgba.size(); k += 4) {
      bool bad = false;
      for (std::size_t ch = 0; ch < 3; ++ch) {
        const int d = std::abs(int(img.rgba[k + ch]) - int(want.rgba[k + ch]));
        diff[k + ch] = static_cast<std::uint8_t>(std::min(255, d * 4));
        bad = bad || d > kTolerance;
      }
      off += bad ? 1 : 0;
    }
    const double share = static_cast<double>(off) / (static_cast<double>(img.rgba.size()) / 4);
    const auto left = std::filesystem::temp_directory_path() / c.name;
    if (share > 0.01) {
      PngWriter::write(left.string() + ".actual.png", img.width, img.height, img.rgba);
      PngWriter::write(left.string() + ".diff.png", img.width, img.height, diff);
    }
    EXPECT_LE(share, 0.01) << "share of pixels off by more than " << kTolerance << "; see "
                           << left.string() << ".actual.png and .diff.png";
  }
}

// Bright light rolls off instead of clipping: in the world's view of city level 1 (street lamps'
// heads, the showroom's sign, the headlights on the road and, placed before them, the shop windows
// of the harbour street) no pixel burns to flat white, and the brightest keep their hue.
TEST_F(WindowAppTest, NoLightInTheWorldBurnsToFlatWhite) {
  driveCityLevel1();
  SceneObject& truck = *selectedTruck(*engine);
  struct Row {
    const char* where;
    Vec3 position;
    Quat rotation;
  };
  const Row rows[] = {
      {"the level's start", truck.position(), truck.rotation()},
      {"shop windows in the beams", {100, 0.5f, 258}, Quat{0.7071f, 0, 0.7071f, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    truck.setPosition(row.position);
    truck.setRotation(row.rotation);
    engine->runFrame();
    // The world alone: the UI's white text is not what is measured.
    RenderView view;
    view.frame = engine->picture();
    view.world = &app->frames().describe(*engine, 1.0 / 60);
    view.width = app->window().width();
    view.height = app->window().height();
    view.dt = 1.0 / 60;
    app->renderer().draw(view);
    const auto rgba = app->renderer().readPixels(view.width, view.height);
    int white = 0, bright = 0, tinted = 0;
    for (std::size_t k = 0; k + 3 < rgba.size(); k += 4) {
      const int lo = std::min({rgba[k], rgba[k + 1], rgba[k + 2]});
      const int hi = std::max({rgba[k], rgba[k + 1], rgba[k + 2]});
      white += lo >= 250;
      if (hi >= 200) {
        ++bright;
        tinted += hi - lo >= 20;
      }
    }
    RecordProperty(std::string(row.where) + " white", white);
    EXPECT_EQ(white, 0) << "pixels burnt to white";
    EXPECT_GT(bright, 0) << "nothing bright to look at";
    EXPECT_GT(tinted, bright / 2) << "the brightest pixels lost their colour";
  }
}

}  // namespace
}  // namespace nh
