#include "platform/EngineFixture.h"
#include "platform/kits/WaypointFollower.h"

namespace nh::enginetest {
namespace {

// A walker at the origin on a path of short legs: 1 m east, 1 m north, 1 m east, 3 m north.
constexpr const char* kPath = R"({"objects": [
  {"name": "W0", "position": [1, 0, 0]}, {"name": "W1", "position": [1, 0, 1]},
  {"name": "W2", "position": [2, 0, 1]}, {"name": "W3", "position": [2, 0, 4]},
  {"name": "Walker", "components": [{"type": "WaypointFollower", "speed": 2.5,
    "waypoints": ["/W0", "/W1", "/W2", "/W3"]}]}
]})";

// A frame's distance is walked along the path: past every waypoint it reaches, on towards the
// next with what is left, never beyond it.
class WaypointFollowerTest : public EngineFixture {};

TEST_F(WaypointFollowerTest, AFrameWalksItsDistanceAlongSeveralWaypoints) {
  struct Row {
    const char* what;
    bool loop;
    Vec3 third;  // where the walker is after three frames of 1 s
    int next;    // the waypoint it then walks towards
  };
  const Row rows[] = {
      // The last 1 m of the path, then 1.5 m back towards the first waypoint (4.12 m away).
      {"looping", true, {2 - 0.36380f, 0, 4 - 1.45521f}, 0},
      {"not looping: it stops at the last", false, {2, 0, 4}, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    restart();
    engine->setFrameRate(1);
    run(kPath);
    auto* walker = at("/Walker").get<WaypointFollower>();
    walker->loop = row.loop;
    // 2.5 m a frame: two legs and half the third; the rest of it and 2 m of the fourth.
    for (const Vec3 where : {Vec3{1.5f, 0, 1}, Vec3{2, 0, 3}, row.third}) {
      frames(1);
      EXPECT_NEAR(Vec3::distance(at("/Walker").position(), where), 0, 1e-4);
    }
    EXPECT_EQ(walker->currentWaypoint(), row.next);
  }
}

}  // namespace
}  // namespace nh::enginetest
