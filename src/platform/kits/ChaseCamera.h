#pragma once

#include <span>
#include <vector>

#include "platform/core/Registry.h"

namespace nh {

class Engine;
class SceneObject;

// The kit's chase camera rig: follows the truck at a distance behind and a height above it.
//
// Both are measured from the truck's origin, along its heading flattened onto the ground. Where
// that place lies inside the rig or just over it (the tunnel setting, 7 m back and 1.5 m up,
// falls inside a hitched 12 m trailer), the camera rises until it is `kRoofClearance` over the
// top of the box it is over: it rides above the trailer's roof, still lower and closer than on
// the open road. Beside a box the lift tapers off, so a trailer swinging under the camera in a
// turn moves it smoothly.
class ChaseCamera : public Component {
 public:
  float distance = 14;  // metres behind the truck
  float height = 6;     // metres above it

  // How the view from the rig is framed (the renderer's, not the scene's). From 6 m up and 14 m
  // back, a hitched trailer's roof lies under the camera and hides the road nearer than about
  // 35 m ahead: a narrower view aimed far down the road keeps that roof to a strip at the
  // bottom, shows the cab whole above it and the road from the edge of the headlights on.
  static constexpr float kFovY = 40;       // degrees, vertical
  static constexpr float kLookAhead = 30;  // metres ahead of the truck, along its heading
  static constexpr float kLookHeight = 2;  // metres above the truck's origin

  // Metres the camera keeps over the top of a box of the rig it is over. Over a trailer's roof
  // (4.2 m over the road) that is 5.2 m, 1.7 m under the lowest tunnel deck, and the roof keeps
  // to the bottom of the picture.
  static constexpr float kRoofClearance = 1.0f;
  // Metres beyond a box's sides within which the camera counts as over it (the near clip plane
  // is 0.3 m away and a trailer sways).
  static constexpr float kSideClearance = 0.5f;
  // Beyond that, the lift falls by this many metres for every metre further out.
  static constexpr float kTaper = 2.0f;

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

  static void describe(ClassBuilder<ChaseCamera>& c) {
    c.field("distance", &ChaseCamera::distance).field("height", &ChaseCamera::height);
  }
};

}  // namespace nh
