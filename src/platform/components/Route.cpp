#include "platform/components/Route.h"

#include <cmath>
#include <limits>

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

}  // namespace nh
