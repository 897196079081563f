#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Console.h"
#include "app/GameSetup.h"
#include "platform/kits/SimulatedAdNetwork.h"

namespace nh {
namespace {

// The parking lift and the finish camera's orbit read through the console, from a script that
// first sets the console's frame rate.
std::string liftAndFinish(int framesPerSecond, bool headless) {
  Engine engine{gameEngineConfig(NH_ASSETS_DIR, headless)};
  Console console{engine, engine.adNetwork()};
  std::istringstream in("set frame-rate " + std::to_string(framesPerSecond) + R"(
set static LevelSelection_Parking.LevelNo 2
load scenenightParking
advance 8
enter /Levels/Level3/Lift/LiftPlatform/LiftUP
advance 1
get position /Levels/Level3/Lift/LiftPlatform
advance 1.5
get position /Levels/Level3/Lift/LiftPlatform
get position /Levels/Level3/Lift/LiftPlatform/LiftUP
advance 3
get position /Levels/Level3/Lift/LiftPlatform
enter /Levels/Level3/Finish
advance 1.5
get position Player_Park/FinishCamera
get rotation Player_Park/FinishCamera
advance 5
get position Player_Park/FinishCamera
get rotation Player_Park/FinishCamera
)");
  std::ostringstream out;
  EXPECT_EQ(console.run(in, out), 0) << out.str();
  return out.str();
}

// Clips run in game time only: the same script prints the same positions at any frame rate, with
// or without a window, and run after run.
TEST(ConsoleAnimation, PositionsAreTheSameAtAnyFrameRateWithOrWithoutAWindow) {
  const std::string reference = liftAndFinish(60, true);
  ASSERT_NE(reference.find("0 4 10"), std::string::npos) << "half way up at 2.5 s:\n" << reference;
  struct Case {
    const char* name;
    int fps;
    bool headless;
  } cases[] = {
      {"again", 60, true},
      {"30 frames per second", 30, true},
      {"20 frames per second", 20, true},
      {"windowed", 60, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(liftAndFinish(c.fps, c.headless), reference);
  }
}

// The chase rig's engine-start states, read through the console as a lesson starts the engine.
TEST(ConsoleAnimation, AnimStateFollowsTheParameters) {
  Engine engine{gameEngineConfig(NH_ASSETS_DIR, true)};
  Console console{engine, engine.adNetwork()};
  std::istringstream in(R"(set pref Modes 2
set static LevelSelectionM3.LevelNo 0
load scene_night
advance 7.5
get anim-state GameManager.brexcam
call GameManager M3StartEngine
advance 0.1
get anim-state GameManager.brexcam
advance 0.5
get anim-state GameManager.brexcam
get anim-state /LoadingViewCamera
)");
  std::ostringstream out;
  console.run(in, out);
  EXPECT_EQ(out.str(),
            "Rest\nJerk\nBack\n"
            "error: /LoadingViewCamera carries no Animator\n");
}

}  // namespace
}  // namespace nh
