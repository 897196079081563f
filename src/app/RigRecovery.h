#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace nh {

class Engine;

// Frees a stuck rig (wedged against a building, the trees, a kerb): puts the selected truck back
// on its level's way at the last point of it passed, facing along it, its coupled trailer
// straight behind it on the hitch, both at rest. The way is the level's route (the one the route
// arrow follows); a level without one (a parking level could have none) goes back to its spawn.
//
// It changes none of the game's rules: it is no finish, fail or checkpoint, and no trigger volume
// fires for the way between. At the next physics step the rig overlaps what it overlaps where it
// now stands (and leaves what it left), as after any placement; the place chosen is never the
// route's last point, which lies at the volume that ends the level.
class RigRecovery {
 public:
  // Degrees the way may turn at a point for the rig to be put there; at a sharper corner the
  // trailer straight behind the truck would stand off the road, so the point before is taken.
  static constexpr float kMaxTurnDegrees = 20;
  // Metres above the point the truck is put (as the spawn points stand): it settles on its wheels.
  static constexpr float kLift = 0.5f;

  // The index of the point of `way` a rig standing at `at` goes back to: the start of the leg
  // nearest to it on the ground (the end, when it is past that), stepped back over sharp corners,
  // never the last point. `next`, the first point the rig has not yet passed (RouteProgress),
  // keeps it to the legs it has driven: a rig that missed a turn and drove on goes back to the
  // turn, not on to a later leg that happens to lie nearer. Nothing for an empty way.
  static std::optional<std::size_t> pointFor(const std::vector<Vec3>& way, Vec3 at,
                                             std::optional<std::size_t> next = std::nullopt);

  // Puts the rig back: "" when done, else why it could not be (no truck, no way to go back to).
  static std::string recover(Engine& engine);
};

}  // namespace nh
