#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace nh {

class PreferenceStore;
class Scene;

// A level's way through the world: world points in driving order, from the level's spawn to the
// volume that ends it, on the road and at most 25 m apart. It sits on the level's root, so it is
// active exactly while its level is. The driving view's route arrow points from the current
// truck to the first point it has not yet come within `reach` metres of; past the last point the
// arrow goes away. A route of one stage of a chain of stages that share their objects (the
// off-road stages) names the preference key that holds the stage being driven and its stage;
// it counts only while the key holds that stage (a missing key reads 0).
class Route : public Component {
 public:
  std::vector<Vec3> points;
  float reach = 15;      // metres
  std::string stageKey;  // empty: the route counts whenever its object is active
  int stage = 0;

  static void describe(ClassBuilder<Route>& c) {
    c.field("points", &Route::points, 1)
        .field("reach", &Route::reach)
        .field("stageKey", &Route::stageKey)
        .field("stage", &Route::stage);
  }

  // The first enabled route in scene order whose object is active in the hierarchy, that has
  // points and whose stage, if it has one, is the one `prefs` holds; or nullptr.
  static const Route* firstActive(Scene& scene, const PreferenceStore& prefs);

  // The index of the point the arrow starts at for a truck at `at`: the one after the point
  // nearest to it on the ground (so a truck placed halfway along, as an off-road stage is, is
  // not sent back to the start), or 0 when the nearest point is the first.
  std::size_t startIndex(const Vec3& at) const;

  // A turn of the way ahead: where the way's heading changes by kTurnDegrees or more at a
  // point, measured from the leg into the point to the direction kTurnLook metres on (so a
  // corner cut into two points counts as one turn, and a long gentle bend as none).
  static constexpr float kTurnDegrees = 30;
  static constexpr float kTurnLook = 12;  // metres
  struct Turn {
    std::size_t point = 0;  // where the way turns
    float metres = 0;       // along the way from the truck to it
    bool left = false;
  };
  // The first turn at or after the point `next` (the one the truck heads for) for a truck at
  // `at`, or none before the end.
  std::optional<Turn> nextTurn(std::size_t next, const Vec3& at) const;
};

}  // namespace nh
