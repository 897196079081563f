#pragma once

#include <span>
#include <vector>

#include "platform/core/Registry.h"

namespace nh {

class Engine;
class PhysicsWorld;
class SceneObject;

// The kit's chase camera rig: follows the truck at a distance behind and a height above it.
//
// Both are measured from the truck's origin, along its heading flattened onto the ground. Where
// that place lies inside the rig or just over it (the tunnel setting, 7 m back and 1.5 m up,
// falls inside a hitched 12 m trailer), the camera rises until it is `kRoofClearance` over the
// top of the box it is over: it rides above the trailer's roof, still lower and closer than on
// the open road. Beside a box the lift tapers off, so a trailer swinging under the camera in a
// turn moves it smoothly.
//
// What the player sees from there (`shot`) is one of three views, the next one at each press of
// the camera key: the chase view from that place, raised where the cab or the trailer would hide
// the road just ahead of the cab; a high view looking down on the rig and what lies around it (a
// parking bay, a junction); and a view from over the cab's roof. Every view keeps out of the
// world's static colliders (walls, decks, poles): a sphere cast from the cab to the camera pulls
// it in front of what it would go into. All three look along the cab's heading, whatever the
// trailer does.
class ChaseCamera : public Component {
 public:
  float distance = 14;  // metres behind the truck
  float height = 6;     // metres above it

  enum class View { Chase, High, Cab };
  static constexpr int kViewCount = 3;
  // The player's choice; not a scene field, and every scene starts with the chase view.
  View view = View::Chase;
  void nextView() { view = static_cast<View>((static_cast<int>(view) + 1) % kViewCount); }

  // How the chase view is framed (the renderer's, not the scene's). Raised to see the road just
  // ahead of the cab over the cab and the trailer (kRoadAhead), the camera looks down on the rig:
  // a lens this wide, aimed this far down the road, keeps the whole cab and the road to about
  // 60 m ahead in the picture, with the trailer's roof in its bottom quarter.
  static constexpr float kFovY = 50;       // degrees, vertical
  static constexpr float kLookAhead = 25;  // metres ahead of the truck, along its heading
  static constexpr float kLookHeight = 1;  // metres above the truck's origin

  // Metres the camera keeps over the top of a box of the rig it is over. Over a trailer's roof
  // (4.2 m over the road) that is 5.2 m, 1.7 m under the lowest tunnel deck, and the roof keeps
  // to the bottom of the picture.
  static constexpr float kRoofClearance = 1.0f;
  // Metres beyond a box's sides within which the camera counts as over it (the near clip plane
  // is 0.3 m away and a trailer sways).
  static constexpr float kSideClearance = 0.5f;
  // Beyond that, the lift falls by this many metres for every metre further out.
  static constexpr float kTaper = 2.0f;

  // The chase view keeps the road from this far ahead of the cab's front in sight (metres),
  // with its sight line this far over every box of the rig (metres: the drawn cab's roof edge
  // stands about 0.3 m over its box).
  static constexpr float kRoadAhead = 9.5f;
  static constexpr float kSightMargin = 0.5f;
  // It rises at most this far over its place for that (metres).
  static constexpr float kMaxSightRise = 9.0f;
  // The high view: metres behind and above the truck's origin, looking at the ground
  // kHighLookAhead metres ahead of it, with a wider lens.
  static constexpr float kHighBack = 10;
  static constexpr float kHighUp = 34;
  static constexpr float kHighLookAhead = 3;
  static constexpr float kHighFovY = 65;
  // The cab view: over the cab's roof, a little behind its front, looking far down the road.
  static constexpr float kCabOverRoof = 1.9f;     // metres over the cab's box
  static constexpr float kCabBehindFront = 1.2f;  // metres
  static constexpr float kCabFovY = 60;
  static constexpr float kCabLookAhead = 40;  // metres
  // The cast that keeps the camera out of static colliders: from kPivotHeight over the truck's
  // origin (at the cab's roof), a sphere of kCastRadius (over the 0.3 m near clip plane). Where
  // the camera wants to be is found with a fatter one, kAnticipateRadius, so that it starts
  // easing in before a wall or a deck reaches it.
  static constexpr float kPivotHeight = 2.5f;
  static constexpr float kCastRadius = 0.5f;
  static constexpr float kAnticipateRadius = 1.5f;
  // The ride height of a truck's origin over the road (metres), where no ground is found under
  // the point ahead.
  static constexpr float kOriginOverRoad = 0.5f;

  // A solid box of the rig in world space.
  struct Box {
    Vec3 centre;
    Quat rotation;
    Vec3 half;  // metres, along the box's own axes
  };

  // The solid box colliders of the rig that `truck` heads: its own and those of every object
  // whose joint couples it to the truck, or to such a trailer, sized as the physics sizes them.
  static std::vector<Box> rigBoxes(const SceneObject& truck, Engine& engine);

  // `p` lifted clear of the rig: where it lies over a box, or within kSideClearance of its sides,
  // and lower than kRoofClearance over its top, it rises to there; further out the lift tapers
  // off by kTaper. Points already clear are returned as they are.
  static Vec3 clearOf(Vec3 p, std::span<const Box> rig);

  // Where the camera stands for `truck` heading along `heading` (flattened, unit length):
  // `distance` behind its origin and `height` above it, lifted clear of `rig`.
  Vec3 place(const SceneObject& truck, Vec3 heading, std::span<const Box> rig) const;

  // What the camera sees from, and looks at, for the view the player chose.
  struct Shot {
    Vec3 position;
    Vec3 look;  // a point it looks at
    float fovY = kFovY;
    Vec3 pivot;  // where casts to it start: inside the cab
  };
  // The shot for `truck` heading along `heading` (the cab's, flattened, unit length), in
  // `world` (for the ground ahead and the walls around; null for none).
  Shot shot(const SceneObject& truck, Vec3 heading, std::span<const Box> rig,
            const PhysicsWorld* world) const;
  // `p` as seen from `pivot`: where a sphere of `radius` cast from `pivot` towards it first
  // touches a static collider, it stands there instead; clear of the rig again after that. A
  // sphere that touches something where it starts is taken as clear.
  static Vec3 keepOutOfWalls(Vec3 pivot, Vec3 p, std::span<const Box> rig,
                             const PhysicsWorld* world, float radius = kCastRadius);
  // The lowest height (metres) a camera standing over `ground` (its x and z) needs for its
  // line of sight to `target` to pass kSightMargin over every box of `rig`; -infinity when no
  // box lies between them.
  static float sightHeight(Vec3 ground, Vec3 target, std::span<const Box> rig);
  // The truck's own solid boxes, without its trailers.
  static std::vector<Box> ownBoxes(const SceneObject& truck);

  static void describe(ClassBuilder<ChaseCamera>& c) {
    c.field("distance", &ChaseCamera::distance).field("height", &ChaseCamera::height);
  }
};

}  // namespace nh
