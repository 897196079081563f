// A window session recorded with --record and replayed by the headless console ends where the
// session ended: the same scene, and the truck at the same place and turn to the last printed
// digit. Run under tools/with-xvfb.sh.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "WindowPlayFixture.h"
#include "app/Console.h"
#include "app/GameSetup.h"
#include "platform/core/Engine.h"
#include "platform/kits/SimulatedAdNetwork.h"

namespace nh {
namespace {

class WindowAppRecordTest : public window_play::WindowPlayFixture {
 public:
  WindowAppRecordTest() { record_ = true; }

  // Turns of the window's loop until the scene is `name` (at most `frames` of them), each
  // interstitial on the way closed as a person closes it.
  void playUntilScene(const std::string& name, int frames) {
    for (int i = 0; i < frames && engine_->scenes().activeName() != name; ++i) {
      play(1);
      closeAd();
    }
    ASSERT_EQ(engine_->scenes().activeName(), name);
  }
};

std::string ask(Engine& e, const std::string& line) {
  Console c(e, e.adNetwork());
  std::ostringstream out;
  c.execute(line, out);
  return out.str();
}

// From the boot to a drive on the first off-road stage, by the mouse and the keys only; every
// frame is one that the loop itself ran, so the recording holds the whole session.
TEST_F(WindowAppRecordTest, AReplayPutsTheTruckWhereTheSessionLeftIt) {
  ASSERT_NO_FATAL_FAILURE(playUntilScene("MainMenu", 60 * 14));
  play(90);  // a press in the menu's first moments is dropped
  press("/Canvas/MainPanel/OffroadMode");
  ASSERT_NO_FATAL_FAILURE(playUntilScene("scene_night", 60 * 6));
  for (int i = 0;
       i < 60 * 12 && ask(*engine_, "get active-in-hierarchy GameManager.ui") != "true\n"; ++i) {
    play(1);
    closeAd();
  }
  ASSERT_EQ(ask(*engine_, "get active-in-hierarchy GameManager.ui"), "true\n");
  // Throttle, then a turn to the right with the throttle still held, then coasting.
  key(SDLK_w, true);
  play(90);
  key(SDLK_d, true);
  play(60);
  key(SDLK_w, false);
  key(SDLK_d, false);
  play(30);
  ASSERT_GT(speedKmh(), 3) << "the truck did drive";
  const std::string position = ask(*engine_, "get position Player");
  const std::string rotation = ask(*engine_, "get rotation Player");
  const std::string time = ask(*engine_, "get time");

  Engine replay(gameEngineConfig(NH_SOURCE_DIR "/assets", true));
  replay.events().setEchoErrors(false);
  Console console(replay, replay.adNetwork());
  std::ifstream script(recording());
  ASSERT_TRUE(script) << recording();
  std::ostringstream out;
  EXPECT_EQ(console.run(script, out), 0) << out.str();
  EXPECT_EQ(replay.scenes().activeName(), "scene_night");
  EXPECT_EQ(ask(replay, "get time"), time);
  EXPECT_EQ(ask(replay, "get position Player"), position);
  EXPECT_EQ(ask(replay, "get rotation Player"), rotation);
}

}  // namespace
}  // namespace nh
