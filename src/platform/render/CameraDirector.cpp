#include "platform/render/CameraDirector.h"

#include <cmath>
#include <vector>

#include "platform/backend/PhysicsWorld.h"
#include "platform/components/Camera.h"
#include "platform/core/Engine.h"
#include "platform/kits/ChaseCamera.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/VehicleKit.h"

namespace nh {

CameraPose CameraDirector::update(Engine& engine, double dt) {
  ++frame_;
  std::unordered_map<const Camera*, std::uint64_t> next;
  const Camera* best = nullptr;
  std::uint64_t bestSince = 0;
  // The engine's list of cameras that draw (enabled, on active objects) is in scene order, so
  // of several switched on in the same frame the last one here wins.
  for (const Camera* c : engine.active<Camera>()) {
    if (c->object()->destroyed()) continue;  // queued for destruction this step
    auto it = enabledSince_.find(c);
    const std::uint64_t since = it == enabledSince_.end() ? frame_ : it->second;
    next[c] = since;
    if (!best || since >= bestSince) {
      best = c;
      bestSince = since;
    }
  }
  enabledSince_ = std::move(next);

  CameraPose pose;
  if (!best) {
    chaseValid_ = false;
    return pose;
  }
  const SceneObject& o = *best->object();
  if (o.parent() && o.parent()->get<ChaseCamera>()) return chase(*best, *o.parent(), engine, dt);
  chaseValid_ = false;
  pose.position = o.position();
  pose.rotation = o.rotation();
  pose.farClip = best->farClip;
  pose.camera = best;
  return pose;
}

CameraPose CameraDirector::chase(const Camera& camera, const SceneObject& rig, Engine& engine,
                                 double dt) {
  CameraPose pose;
  pose.camera = &camera;
  pose.farClip = camera.farClip;
  pose.fovY = ChaseCamera::kFovY;  // the rig's lens, also while it has no truck to follow
  const ChaseCamera& settings = *rig.get<ChaseCamera>();
  const VehicleController* vc = engine.vehicles().current();
  if (!vc || !vc->object()) {
    pose.position = camera.object()->position();
    pose.rotation = camera.object()->rotation();
    chaseValid_ = false;
    return pose;
  }
  const SceneObject& truck = *vc->object();
  // Flattened heading, so the view does not pitch with every bump.
  Vec3 heading = truck.forward();
  heading.y = 0;
  heading = heading.normalized();
  if (heading == Vec3{}) heading = Vec3::forward();
  // The rig's boxes as they stand this frame: the camera keeps out of the truck and its trailers,
  // and out of the world's walls.
  const std::vector<ChaseCamera::Box> boxes = ChaseCamera::rigBoxes(truck, engine);
  const PhysicsWorld* world = &engine.physics();
  const ChaseCamera::Shot shot = settings.shot(truck, heading, boxes, world);
  const Vec3 target = shot.position;
  const Vec3 look = shot.look;
  // A new truck, or one placed far away (a spawn, a new stage): cut rather than glide.
  const bool jumped = distance(chasePosition_, target) > kSnapDistance;
  if (!chaseValid_ || chaseTruck_ != &truck || jumped) {
    chaseTruck_ = &truck;
    chasePosition_ = target;
    chaseLook_ = look;
    chaseFov_ = shot.fovY;
    chaseValid_ = true;
  } else {
    const float k = 1.0f - std::exp(-kChaseStiffness * static_cast<float>(dt));
    // Eased from outside the rig to a place outside it, the camera can still cut through a
    // trailer swinging under it in a turn: it is kept clear on the way too. A wall coming
    // between it and the truck pulls it in at once; it eases back out when the wall has gone.
    chasePosition_ = ChaseCamera::keepOutOfWalls(
        shot.pivot, ChaseCamera::clearOf(lerp(chasePosition_, target, k), boxes), boxes, world);
    chaseLook_ = lerp(chaseLook_, look, std::min(1.0f, k * 2));
    chaseFov_ += (shot.fovY - chaseFov_) * k;
  }
  pose.fovY = chaseFov_;
  pose.position = chasePosition_;
  pose.rotation = Quat::lookRotation(chaseLook_ - chasePosition_);
  return pose;
}

}  // namespace nh
