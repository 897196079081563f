#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
}  // namespace nh
