#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/components/Camera.h"
#include "platform/components/CutscenePlayer.h"

namespace nh::enginetest {

namespace {

// A four-second cutscene: a wide shot, then at 2 s a cut to a close shot that dollies in.
constexpr const char* kDirector = R"({"objects": [{"name": "Director", "components": [
    {"type": "CutscenePlayer", "enabled": false, "duration": 4, "timeline": {"tracks": [
      {"path": "Wide", "property": "camera", "keys": [[0, true], [2, false]]},
      {"path": "Close", "property": "camera", "keys": [[0, false], [2, true]]},
      {"path": "Close", "property": "position", "keys": [[2, 0, 2, -10], [4, 0, 2, -4]]}]}}],
    "children": [{"name": "Wide", "components": [{"type": "Camera", "enabled": false}]},
                 {"name": "Close", "position": [0, 2, -10],
                  "components": [{"type": "Camera", "enabled": false}]}]},
  {"name": "Late", "active": false, "components": [{"type": "CutscenePlayer", "duration": 1}]}]})";

}  // namespace

class CutscenePlayerTest : public EngineFixture {
 protected:
  CutscenePlayer& player() const { return *at("/Director").get<CutscenePlayer>(); }
  bool wide() const { return at("/Director/Wide").get<Camera>()->enabled(); }
  bool close() const { return at("/Director/Close").get<Camera>()->enabled(); }
  float closeZ() const { return at("/Director/Close").localPosition().z; }
};

// Enabling plays the timeline from its start; it cuts and moves on time, reports playing for its
// duration, holds its pose when disabled, and starts over when enabled again.
TEST_F(CutscenePlayerTest, PlaysItsTimelineWhileEnabled) {
  run(kDirector);
  advance(1);
  EXPECT_FALSE(wide());
  player().setEnabled(true);
  advance(0.5);
  EXPECT_TRUE(player().playing());
  EXPECT_TRUE(wide());
  EXPECT_FALSE(close());
  advance(2);  // 2.5 s in: cut, and a quarter of the dolly
  EXPECT_FALSE(wide());
  EXPECT_TRUE(close());
  EXPECT_NEAR(closeZ(), -8.5, 1e-3);
  player().setEnabled(false);
  advance(3);
  EXPECT_FALSE(player().playing());
  EXPECT_NEAR(closeZ(), -8.5, 1e-3) << "held while disabled";
  EXPECT_TRUE(close());

  player().setEnabled(true);
  advance(0.5);
  EXPECT_EQ(player().timesStarted(), 2);
  EXPECT_TRUE(wide()) << "started over";
  EXPECT_FALSE(close());
  EXPECT_EQ(closeZ(), -10);
  advance(4);
  EXPECT_FALSE(player().playing()) << "past its duration";
  EXPECT_EQ(closeZ(), -4);
}

// A player enabled in the file starts when its object first becomes active.
TEST_F(CutscenePlayerTest, AnEnabledPlayerStartsWhenItsObjectFirstWakes) {
  run(kDirector);
  auto& late = *at("/Late").get<CutscenePlayer>();
  advance(5);
  EXPECT_FALSE(late.playing());
  at("/Late").setActive(true);
  advance(0.5);
  EXPECT_TRUE(late.playing());
  advance(0.6);
  EXPECT_FALSE(late.playing());
  EXPECT_EQ(late.timesStarted(), 1);
}

}  // namespace nh::enginetest
