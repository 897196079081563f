#include "platform/components/Route.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "platform/core/Engine.h"
#include "platform/services/PreferenceStore.h"

namespace nh {

const Route* Route::firstActive(Scene& scene, const PreferenceStore& prefs) {
  // The engine keeps the active routes in scene order from its hooks: no walk of the tree.
  for (const Route* r : scene.engine().active<Route>()) {
    const SceneObject& o = *r->object();
    if (o.scene() != &scene || o.destroyed() || r->points.empty()) continue;
    if (!r->stageKey.empty() && prefs.getInt(r->stageKey) != r->stage) continue;
    return r;
  }
  return nullptr;
}

std::size_t Route::startIndex(const Vec3& at) const {
  std::size_t nearest = 0;
  float best = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const float d = std::hypot(points[i].x - at.x, points[i].z - at.z);  // metres on the ground
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  return nearest == 0 ? 0 : std::min(nearest + 1, points.size() - 1);
}

std::optional<Route::Turn> Route::nextTurn(std::size_t next, const Vec3& at) const {
  const auto flat = [](const Vec3& a, const Vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); };
  float metres = 0;
  Vec3 from = at;
  for (std::size_t i = next; i < points.size(); ++i) {
    metres += flat(from, points[i]);
    // Into the point: the leg from the point before it (from the truck at the route's start).
    const Vec3 in = i > 0 ? points[i - 1] : at;
    std::size_t j = i + 1;
    while (j + 1 < points.size() && flat(points[i], points[j]) < kTurnLook) ++j;
    from = points[i];
    if (j >= points.size()) break;
    const float ax = points[i].x - in.x, az = points[i].z - in.z;
    const float bx = points[j].x - points[i].x, bz = points[j].z - points[i].z;
    if (std::hypot(ax, az) < 1e-3f || std::hypot(bx, bz) < 1e-3f) continue;
    // Clockwise seen from above (x is right of z): a turn to the right is positive.
    const float degrees = static_cast<float>(std::atan2(az * bx - ax * bz, ax * bx + az * bz) *
                                             180 / std::numbers::pi);
    if (std::fabs(degrees) >= kTurnDegrees) return Turn{i, metres, degrees < 0};
  }
  return std::nullopt;
}

}  // namespace nh
