#pragma once

#include <cstddef>

#include "platform/core/Math.h"

namespace nh {

class Route;

// How far a truck has come along its level's route: the first point it has not yet come within
// the route's reach of. The route arrow points at that point, and a recover goes back to the one
// before it, so both follow the same count. Points count in order: a point skipped (a turn missed)
// holds the count until the truck comes back to it.
class RouteProgress {
 public:
  // Follows `route` (nullptr: none) for a truck at `at` and returns the first point not yet
  // passed (the number of points once past the last). A route met for the first time starts at
  // Route::startIndex, so a truck placed halfway along is not sent back to the start.
  std::size_t follow(const Route* route, const Vec3& at);

  // The route last followed, to compare with (it may have ended since: never dereferenced).
  const Route* route() const { return route_; }
  std::size_t next() const { return next_; }

 private:
  const Route* route_ = nullptr;
  std::size_t next_ = 0;
};

}  // namespace nh
