// The UI in a real window: run under tools/with-xvfb.sh (a private Xvfb and Mesa's llvmpipe).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/Console.h"
#include "app/WindowApp.h"
#include "backends/gl/GlRenderer.h"
#include "frontend/Garage.h"
#include "platform/kits/SimulatedAdNetwork.h"
#include "platform/ui/UiSystem.h"

namespace nh {
namespace {

class WindowAppUiTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SdlWindow::Options o;
    o.width = 1280;
    o.height = 720;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    app = WindowApp::open(*engine, o, NH_SOURCE_DIR "/assets", error);
    ASSERT_TRUE(app) << "no window: " << error;
  }
  void TearDown() override { app.reset(); }

  std::unique_ptr<WindowApp> app;
};

TEST_F(WindowAppUiTest, AButtonsLabelIsDrawnInsideItsRectangle) {
  load("MainMenu");
  app->draw(1.0 / 60);
  const auto rgba = app->renderer().readPixels(1280, 720);
  const UiScreen s = app->ui().screen();
  const UiRect play = s.find(&at("/Canvas/MainPanel/Play"))->rect;
  // Rows from the bottom in GL's order; the button is green and its label white within it.
  int label = 0, fill = 0;
  for (int y = static_cast<int>(play.y) + 2; y < static_cast<int>(play.bottom()) - 2; ++y) {
    for (int x = static_cast<int>(play.x) + 2; x < static_cast<int>(play.right()) - 2; ++x) {
      const std::size_t k =
          (static_cast<std::size_t>(719 - y) * 1280 + static_cast<std::size_t>(x)) * 4;
      const int r = rgba[k], g = rgba[k + 1], b = rgba[k + 2];
      if (r > 200 && g > 200 && b > 200) ++label;
      if (g > 100 && r < 80 && b < 100) ++fill;
    }
  }
  EXPECT_GT(fill, static_cast<int>(play.w * play.h) / 2);
  EXPECT_GT(label, 50);  // the glyphs of "Play"
}

TEST_F(WindowAppUiTest, TheGameWaitsWhileAnInterstitialShows) {
  // Frames of the window loop, one a script line: the ad is shown, then game time stands still.
  std::istringstream script(
      "boot\n"
      "advance 2\n"
      "call AdManager ShowInterstitial\n"
      "get time\nget time\nget time\nget time\n");
  Console console(*engine, engine->adNetwork());
  std::ostringstream out;
  app->play(&console, &script, out, std::chrono::steady_clock::now());
  EXPECT_TRUE(app->ui().framesPaused());
  std::istringstream lines(out.str());
  std::set<std::string> times;
  for (std::string line; std::getline(lines, line);) times.insert(line);
  EXPECT_EQ(times.size(), 1u) << out.str();  // the same game time on every frame
}

// A person's session (no script) runs the game in real time whatever the frames cost: small
// frames of a tiny window are not 60ths each (which ran the game too fast), and slow ones are not
// either (which ran it in slow motion). The window closes after a second and a half of real time.
TEST_F(WindowAppUiTest, APersonsGameRunsInRealTime) {
  load("MainMenu");
  const double before = engine->time().unscaledTime;
  const SDL_TimerID quit = SDL_AddTimer(
      1500,
      [](Uint32, void*) -> Uint32 {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        return 0;
      },
      nullptr);
  ASSERT_NE(quit, 0) << SDL_GetError();
  std::ostringstream out;
  const auto start = std::chrono::steady_clock::now();
  app->play(nullptr, nullptr, out, start);
  const double real =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double game = engine->time().unscaledTime - before;
  EXPECT_GT(game, real * 0.8) << "game " << game << " s in " << real << " s";
  EXPECT_LT(game, real + 0.05) << "game " << game << " s in " << real << " s";
}

// The garage shows the selected truck on its turntable, between the title and the name plate,
// and turns it: the red truck 0 first, the blue truck 1 after Next.
TEST_F(WindowAppUiTest, TheGarageShowsTheSelectedTruckTurning) {
  load("Garage");
  advance(0.5);
  struct Count {
    int red = 0, blue = 0;
  };
  // The truck's band of the window, rows 150..450 of 720 and the middle half across.
  const auto look = [&](std::vector<std::uint8_t>* keep = nullptr) {
    app->draw(1.0 / 60);
    const auto rgba = app->renderer().readPixels(1280, 720);
    if (keep) *keep = rgba;
    Count c;
    for (int y = 150; y < 450; ++y) {
      for (int x = 320; x < 960; ++x) {
        const std::size_t k =
            (static_cast<std::size_t>(719 - y) * 1280 + static_cast<std::size_t>(x)) * 4;
        const int r = rgba[k], g = rgba[k + 1], b = rgba[k + 2];
        if (r > 40 && r > 2 * g && r > 2 * b) ++c.red;
        if (b > 40 && b > 2 * r && b > g + 20) ++c.blue;
      }
    }
    return c;
  };
  std::vector<std::uint8_t> before, after;
  const Count first = look(&before);
  EXPECT_GT(first.red, 3000) << "truck 0's red cab";
  advance(2);
  look(&after);
  long changed = 0;
  for (std::size_t k = 0; k < before.size(); k += 4) {
    changed += std::abs(before[k] - after[k]) + std::abs(before[k + 2] - after[k + 2]) > 30;
  }
  EXPECT_GT(changed, 2000) << "the turntable turns the truck";
  behaviour<Garage>()->Next();  // as the Next button does
  advance(0.1);
  const Count second = look();
  EXPECT_LT(second.red, first.red / 10) << "truck 0 is put away";
  EXPECT_GT(second.blue, first.blue + 3000) << "truck 1's blue cab";
}

// A scripted run: the close button's count follows the script's frames, whatever the machine's
// speed, and `close ad` closes the panel.
TEST_F(WindowAppUiTest, AScriptCountsTheAdDelayInFramesAndClosesIt) {
  app->ui().followFrames();
  Console console(*engine, engine->adNetwork());
  console.setAdCloser([this] { return app->ui().closeAdNow(); });
  std::ostringstream out;
  const auto run = [&](const char* line) {
    const bool ok = console.execute(line, out);
    app->draw(0);  // the window looks, as a screenshot does
    return ok;
  };
  ASSERT_TRUE(run("boot"));
  ASSERT_TRUE(run("advance 2"));
  ASSERT_TRUE(run("call AdManager ShowInterstitial"));
  ASSERT_TRUE(app->ui().framesPaused());
  EXPECT_EQ(app->ui().adSecondsLeft(), 2);
  ASSERT_TRUE(run("advance 1.5"));
  EXPECT_EQ(app->ui().adSecondsLeft(), 1);
  ASSERT_TRUE(run("advance 0.6"));
  EXPECT_TRUE(app->ui().adClosable());
  EXPECT_TRUE(run("close ad")) << out.str();
  EXPECT_FALSE(app->ui().framesPaused());
  EXPECT_FALSE(run("close ad"));
  EXPECT_NE(out.str().find("no advertisement shows"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace nh
