#include "platform/components/RouteProgress.h"

#include <cmath>

#include "platform/components/Route.h"

namespace nh {

std::size_t RouteProgress::follow(const Route* route, const Vec3& at) {
  if (route != route_) {
    route_ = route;
    next_ = route ? route->startIndex(at) : 0;
  }
  if (!route) return 0;
  const auto& points = route->points;
  // Metres on the ground: the route's points lie on the road, the truck rides above it.
  while (next_ < points.size() &&
         std::hypot(points[next_].x - at.x, points[next_].z - at.z) <= route->reach) {
    ++next_;
  }
  return next_;
}

}  // namespace nh
