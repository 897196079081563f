// The speed check inside a "SpeedLimit" zone: warning above 33 km/h, failure above 39 km/h,
// one warning sequence at a time repeating every 5.1 s until cleared or stopped.
#include "MissionFixture.h"

namespace nh {
namespace {

class PlayerSpeedZoneTest : public MissionFixture {
 protected:
  struct Drive {
    std::vector<double> plays;  // game times at which the spoken warning started
    bool signShown = false;     // speed_Limit seen active at a frame's end
    int mostWarnings = 0;       // most SpeedSlow sequences running at a frame's end
  };
  // Runs frames for `seconds`, watching the warning.
  Drive drive(double seconds) {
    Drive d;
    const double t0 = now();
    while (now() < t0 + seconds - 1e-9) {
      engine->runFrame();
      for (int n = plays("slow_Speed"); n > 0; --n) d.plays.push_back(now());
      d.signShown = d.signShown || on(game->speed_Limit);
      d.mostWarnings = std::max(d.mostWarnings, player->speedWarnings());
    }
    return d;
  }
  SceneObject& zone() {
    if (!zone_) zone_ = &volume("SpeedLimit");
    return *zone_;
  }
  void forgetZone() { zone_ = nullptr; }  // after a rebuild
  void speed(float kmh) { controller->setSpeedOverride(kmh); }
  bool failing() const {
    return body->drag == 10 && on(panel(GameManager::kWaitPanel)) && !on(game->ui);
  }
  static void expectEvery5_1s(const std::vector<double>& plays) {
    for (std::size_t i = 1; i < plays.size(); ++i) {
      EXPECT_NEAR(plays[i] - plays[i - 1], 5.1, 0.02) << "between warnings " << i - 1 << ", " << i;
    }
  }

 private:
  SceneObject* zone_ = nullptr;
};

TEST_F(PlayerSpeedZoneTest, ThresholdsDecideWarningAndFailure) {
  struct Case {
    float kmh;
    std::size_t plays;  // spoken warnings in the first 6 s
    bool fails;
  } cases[] = {
      {33, 0, false},      // at the warning limit: nothing
      {33.01f, 2, false},  // just above: warning at 0.1 s and 5.2 s
      {39, 2, false},      // at the failure limit: warning, no failure
      {39.01f, 0, true},   // above: failure, and the warning never shows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kmh);
    rebuild();
    forgetZone();
    speed(c.kmh);
    const double t0 = now();
    enter(zone());
    const Drive d = drive(3.9);
    EXPECT_EQ(failing(), c.fails);
    EXPECT_FALSE(on(panel(GameManager::kFailedPanel)));
    advanceTo(t0 + 4.1);
    EXPECT_EQ(on(panel(GameManager::kFailedPanel)), c.fails);  // failed 4 s after the first step
    const Drive rest = drive(2);
    EXPECT_EQ(d.plays.size() + rest.plays.size(), c.plays);
    EXPECT_EQ(d.signShown || rest.signShown, c.plays > 0);
    EXPECT_LE(std::max(d.mostWarnings, rest.mostWarnings), 1);
    if (!d.plays.empty()) {
      EXPECT_NEAR(d.plays[0] - t0, 0.1, 0.04);
    }
  }
}

TEST_F(PlayerSpeedZoneTest, OneWarningAtATimeRepeatsEvery5_1Seconds) {
  speed(36);
  enter(zone());
  const Drive d = drive(20.5);
  EXPECT_EQ(d.plays.size(), 4u);  // 0.1, 5.2, 10.3, 15.4 s
  expectEvery5_1s(d.plays);
  EXPECT_EQ(d.mostWarnings, 1);
  EXPECT_EQ(player->runningSequences(), 1);
  EXPECT_TRUE(on(game->speed_Limit));
}

TEST_F(PlayerSpeedZoneTest, ExactlyThirtyThreeKeepsARunningWarning) {
  speed(36);
  enter(zone());
  drive(0.3);
  speed(33);
  const Drive d = drive(6);
  EXPECT_EQ(d.plays.size(), 1u);  // the repeat at 5.2 s
  EXPECT_TRUE(on(game->speed_Limit));
}

TEST_F(PlayerSpeedZoneTest, FallingBelowThirtyThreeClearsTheWarning) {
  speed(36);
  enter(zone());
  drive(0.3);
  EXPECT_TRUE(on(game->speed_Limit));
  EXPECT_TRUE(game->slow_Speed->isPlaying());
  speed(30);
  advance(0.05);
  EXPECT_FALSE(on(game->speed_Limit));
  EXPECT_FALSE(game->slow_Speed->isPlaying());
  EXPECT_EQ(engine->events().take("audio-stop").size(), 1u);
  const Drive d = drive(11);
  EXPECT_TRUE(d.plays.empty());
  EXPECT_FALSE(d.signShown);
  EXPECT_EQ(player->speedWarnings(), 0);
  EXPECT_EQ(player->runningSequences(), 0);
  // Above 33 again: a new warning starts at once.
  speed(36);
  EXPECT_EQ(drive(0.2).plays.size(), 1u);
}

TEST_F(PlayerSpeedZoneTest, LeavingAtThirtyFiveKeepsWarningUntilAStopAll) {
  speed(35);
  enter(zone());
  Drive d = drive(0.3);
  leave(zone());
  const Drive after = drive(16);
  d.plays.insert(d.plays.end(), after.plays.begin(), after.plays.end());
  EXPECT_EQ(d.plays.size(), 4u);
  expectEvery5_1s(d.plays);
  EXPECT_TRUE(on(game->speed_Limit));
  // A camera view's end stops every sequence of the truck, the warning's too.
  enter(volume("L9_Cam_Midview"));
  drive(3.1);
  EXPECT_TRUE(drive(11).plays.empty());
  EXPECT_EQ(player->speedWarnings(), 0);
}

TEST_F(PlayerSpeedZoneTest, SpeedFailureDropsTheLaterFailDelays) {
  speed(45);
  enter(zone());
  drive(1);  // a FailDelay scheduled at every step
  speed(20);
  advance(3.1);
  EXPECT_TRUE(on(panel(GameManager::kFailedPanel)));
  EXPECT_FALSE(player->hasDelayedCall("FailDelay"));
}

}  // namespace
}  // namespace nh
