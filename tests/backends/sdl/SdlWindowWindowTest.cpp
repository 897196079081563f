// The window against the screen it opens on (Xvfb's, 1280x720). Run under tools/with-xvfb.sh.
#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "backends/sdl/SdlWindow.h"

namespace nh {
namespace {

using ::testing::HasSubstr;

// A size larger than the screen, windowed or full screen, opens at the screen's size (in the
// larger of the two sides only) and says so; a size that fits opens as asked and says nothing.
TEST(SdlWindowTest, ASizeLargerThanTheScreenIsMadeToFitAndSaid) {
  struct Row {
    const char* why;
    int width, height;
    SdlWindow::Mode mode;
    int expectW, expectH;  // the window's size once open
    bool said;
  };
  const Row rows[] = {
      {"full screen, both sides too large", 4000, 3000, SdlWindow::Mode::Fullscreen, 1280, 720,
       true},
      {"windowed, too wide", 2000, 600, SdlWindow::Mode::Windowed, 1280, 600, true},
      {"windowed, fits", 800, 600, SdlWindow::Mode::Windowed, 800, 600, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    SdlWindow::Options o;
    o.width = row.width;
    o.height = row.height;
    o.mode = row.mode;
    o.vsync = false;
    std::string error;
    auto w = SdlWindow::open(o, error);
    ASSERT_TRUE(w) << error;
    SDL_PumpEvents();
    SDL_Rect screen;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0) << SDL_GetError();
    ASSERT_EQ(screen.w, 1280) << "not the test's screen";
    EXPECT_LE(w->windowWidth(), screen.w);
    EXPECT_LE(w->windowHeight(), screen.h);
    if (row.mode == SdlWindow::Mode::Windowed) {
      EXPECT_EQ(w->windowWidth(), row.expectW);
      EXPECT_EQ(w->windowHeight(), row.expectH);
    }
    if (row.said) {
      EXPECT_THAT(w->notice(), HasSubstr("larger than the screen (1280x720)"));
      EXPECT_THAT(w->notice(),
                  HasSubstr(std::to_string(row.width) + "x" + std::to_string(row.height)));
    } else {
      EXPECT_EQ(w->notice(), "");
    }
  }
}

}  // namespace
}  // namespace nh
