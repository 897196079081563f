#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/components/Route.h"

namespace nh {
namespace {

// Where the route arrow starts for a truck placed somewhere along a straight route north.
TEST(RouteTest, ArrowStartsPastTheNearestPointSoALaterStageIsNotSentBack) {
  Route route;
  route.points = {{0, 0, 0}, {0, 0, 20}, {0, 0, 40}, {0, 0, 60}};
  struct Case {
    const char* what;
    Vec3 at;
    std::size_t expected;
  };
  const std::vector<Case> cases = {
      {"at the spawn, the first point", {0, 0.5f, 1}, 0},
      {"beside the second point: on to the third", {3, 0, 21}, 2},
      {"halfway along, nearer the third", {0, 0, 45}, 3},
      {"past the end: the last point, which the arrow then passes", {0, 0, 90}, 3},
      {"height is not looked at", {0, 40, 39}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(route.startIndex(c.at), c.expected);
  }
}

// The next turn of a city way: 100 m north in points 25 m apart, a right-angle corner east, 50 m
// on, a corner cut in two 45-degree points back north, and a gentle bend of 10 degrees a point.
TEST(RouteTest, TheNextTurnIsTheFirstCornerAheadWithItsSideAndDistance) {
  Route route;
  route.points = {{0, 0, 25},         {0, 0, 50},         {0, 0, 75},        {0, 0, 100},  // 0-3
                  {25, 0, 100},       {50, 0, 100},                                        // 4-5
                  {60, 0, 105},       {65, 0, 115},       {65, 0, 140},                    // 6-8
                  {69.3f, 0, 164.6f}, {77.9f, 0, 188.1f}, {90.4f, 0, 209.8f}};             // 9-11
  struct Case {
    const char* what;
    std::size_t next;  // the point the truck heads for
    Vec3 at;
    std::optional<std::size_t> point;
    float metres;
    bool left;
  };
  const std::vector<Case> cases = {
      {"from the spawn: the corner east, 100 m on, to the right", 0, {0, 0, 0}, 3, 100, false},
      {"halfway up the first leg", 2, {0, 0, 60}, 3, 40, false},
      {"past the corner, the cut corner north is one left turn", 5, {30, 0, 100}, 5, 20, true},
      {"between the cut corner's points: the second one's turn", 6, {52, 0, 101}, 6, 8.94f, true},
      {"on the gentle bend: no turn before the end", 9, {65, 0, 145}, std::nullopt, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto turn = route.nextTurn(c.next, c.at);
    ASSERT_EQ(turn.has_value(), c.point.has_value());
    if (!turn) continue;
    EXPECT_EQ(turn->point, *c.point);
    EXPECT_NEAR(turn->metres, c.metres, 0.1f);
    EXPECT_EQ(turn->left, c.left);
  }
}

class RouteStages : public enginetest::EngineFixture {};

// Stages that share their objects each carry a route that counts only while the preference key
// holds their stage; the first counting route in scene order is the active one.
TEST_F(RouteStages, AStageRouteCountsOnlyWhileItsStageIsSaved) {
  struct Case {
    const char* what;
    std::optional<int> saved;  // "Stage" in the store; none: the key is missing
    bool withPlainRoute;       // an unstaged route stands before the stages
    float expectedX;           // x of the active route's only point; -1: none
  };
  const std::vector<Case> cases = {
      {"a missing key reads stage 0", std::nullopt, false, 0},
      {"the saved stage's route, past the earlier stages'", 2, false, 2},
      {"a stage no route has: none", 7, false, -1},
      {"an unstaged route counts whenever its object is active", 2, true, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    if (c.saved) engine->prefs().setInt("Stage", *c.saved);
    std::string objects;
    if (c.withPlainRoute) {
      objects += R"({"name": "Plain", "components": [{"type": "Route", "points": [[99, 0, 0]]}]},)";
    }
    for (int s = 0; s < 3; ++s) {
      objects += R"({"name": "S)" + std::to_string(s) +
                 R"(", "components": [{"type": "Route", "stageKey": "Stage", "stage": )" +
                 std::to_string(s) + R"(, "points": [[)" + std::to_string(s) + R"(, 0, 0]]}]},)";
    }
    objects.pop_back();
    run(R"({"objects": [)" + objects + "]}");
    const Route* r = Route::firstActive(*engine->activeScene(), engine->prefs());
    if (c.expectedX < 0) {
      EXPECT_EQ(r, nullptr);
    } else {
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->points.front().x, c.expectedX);
    }
  }
}

}  // namespace
}  // namespace nh
