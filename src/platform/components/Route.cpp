#include "platform/components/Route.h"

#include <cmath>
#include <limits>

#include "platform/core/Scene.h"
#include "platform/services/PreferenceStore.h"

namespace nh {

const Route* Route::firstActive(Scene& scene, const PreferenceStore& prefs) {
  const Route* found = nullptr;
  scene.forEachObject([&found, &prefs](SceneObject& o) {
    if (found || o.destroyed() || !o.activeInHierarchy()) return;
    const Route* r = o.get<Route>();
    if (!r || !r->enabled() || r->points.empty()) return;
    if (!r->stageKey.empty() && prefs.getInt(r->stageKey) != r->stage) return;
    found = r;
  });
  return found;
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
