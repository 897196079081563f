#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/backend/FrameDescription.h"
#include "platform/core/Math.h"

namespace nh {

class Camera;
class Engine;
class SceneObject;

// Chooses the camera that renders and where it looks from.
//
// Which camera wins: of the enabled cameras on active objects (the active scene, then the
// surviving objects), the one enabled most recently; several enabled in the same frame go by
// scene order, the last winning. So a cutscene or finish camera switched on over the driving view
// takes over, and the view falls back to the one before when it is switched off again. The
// cameras come from the engine's hook-kept list (Engine::active), already in scene order.
//
// A camera on the child of a `ChaseCamera` rig follows the vehicle kit's current truck: it eases
// towards the rig's place for it (`distance` behind and `height` above the truck, lifted clear of
// the truck and its hitched trailers: ChaseCamera::place), reading both figures every frame so
// the tunnel setting takes effect at once, stays clear of the rig on the way, and looks ahead of
// the truck with ChaseCamera's framing (field of view, look-at point) for the view the player
// chose (ChaseCamera::shot), kept out of the world's static colliders. The pose is the
// renderer's own; the scene's transforms are left as the game set them.
class CameraDirector {
 public:
  // `dt` is the real time since the last frame (seconds), for the chase camera's easing.
  CameraPose update(Engine& engine, double dt);
  // Forgets the chase camera's eased position (a new scene, a teleport).
  void reset() { chaseValid_ = false; }

  // How quickly the chase camera closes the gap to its target place (1/seconds).
  static constexpr float kChaseStiffness = 6.0f;
  // Further than this from its place (metres), the chase camera cuts there instead of easing.
  static constexpr float kSnapDistance = 60.0f;

 private:
  CameraPose chase(const Camera& camera, const SceneObject& rig, Engine& engine, double dt);

  std::unordered_map<const Camera*, std::uint64_t> enabledSince_;  // frame of last switch-on
  std::uint64_t frame_ = 0;
  bool chaseValid_ = false;
  const SceneObject* chaseTruck_ = nullptr;
  Vec3 chasePosition_;
  Vec3 chaseLook_;
  float chaseFov_ = 0;  // degrees, eased between the views' lenses
};

}  // namespace nh
