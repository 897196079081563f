#include "app/RigRecovery.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "app/GameSetup.h"
#include "frontend/LevelSelection_Parking.h"
#include "parking/GameManagerParking.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/Route.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/kits/VehicleController.h"

namespace nh {

namespace {

Vec3 flat(Vec3 v) {
  return {v.x, 0, v.z};
}

// Degrees the way turns at point i (0 at its ends).
float turnAt(const std::vector<Vec3>& way, std::size_t i) {
  if (i == 0 || i + 1 >= way.size()) return 0;
  const Vec3 a = flat(way[i] - way[i - 1]).normalized();
  const Vec3 b = flat(way[i + 1] - way[i]).normalized();
  if (a == Vec3{} || b == Vec3{}) return 0;
  const float c = std::clamp(Vec3::dot(a, b), -1.0f, 1.0f);
  return std::acos(c) * 180 / std::numbers::pi_v<float>;
}

}  // namespace

std::optional<std::size_t> RigRecovery::pointFor(const std::vector<Vec3>& way, Vec3 at,
                                                 std::optional<std::size_t> next) {
  if (way.empty()) return std::nullopt;
  if (way.size() == 1) return 0;
  // The legs driven so far: the one from the last point passed to the next, and those before it.
  const std::size_t lastLeg =
      next ? std::min(*next > 0 ? *next - 1 : 0, way.size() - 2) : way.size() - 2;
  // The leg nearest on the ground, and how far along it the rig stands.
  std::size_t leg = 0;
  float best = std::numeric_limits<float>::max(), along = 0;
  for (std::size_t i = 0; i <= lastLeg; ++i) {
    const Vec3 a = flat(way[i]), d = flat(way[i + 1]) - a;
    const float len2 = Vec3::dot(d, d);
    const float t = len2 > 0 ? std::clamp(Vec3::dot(flat(at) - a, d) / len2, 0.0f, 1.0f) : 0;
    const Vec3 off = flat(at) - (a + d * t);
    const float dist = Vec3::dot(off, off);
    if (dist < best) {
      best = dist;
      leg = i;
      along = t;
    }
  }
  std::size_t k = along >= 1 ? leg + 1 : leg;
  k = std::min(k, way.size() - 2);  // the last point lies at the level's end
  while (k > 0 && turnAt(way, k) > kMaxTurnDegrees) --k;
  return k;
}

std::string RigRecovery::recover(Engine& engine) {
  SceneObject* truck = selectedTruck(engine);
  Scene* scene = engine.activeScene();
  if (!truck || !scene) return "no truck to put back on its way";
  auto* body = truck->get<Rigidbody>();
  if (!body) return "the truck has no body";

  Vec3 position;
  Quat rotation;
  if (const Route* route = Route::firstActive(*scene, engine.prefs())) {
    const std::vector<Vec3>& way = route->points;
    // The points this truck passed, when it has been following this route.
    std::optional<std::size_t> next;
    if (const auto* kit = truck->get<VehicleController>();
        kit && kit->routeProgress().route() == route) {
      next = kit->routeProgress().next();
    }
    const std::size_t k = *pointFor(way, truck->position(), next);
    // Along the way, pitched with its slope; a way of one point keeps the truck's heading.
    const Vec3 ahead = way.size() > 1 ? way[k + 1] - way[k] : flat(truck->forward());
    position = way[k] + Vec3{0, kLift, 0};
    rotation = Quat::lookRotation(ahead);
  } else if (auto* park = engine.findBehaviour<GameManagerParking>()) {
    const int level = LevelSelection_Parking::LevelNo;
    if (level < 0 || level >= static_cast<int>(park->Pos.size()) || !park->Pos[level]) {
      return "the parking level has no spawn point";
    }
    position = park->Pos[level]->position();
    rotation = park->Pos[level]->rotation();
  } else {
    return "the level has no route to go back to";
  }

  // The trailer coupled to the truck goes straight behind it, its kingpin on the truck's hitch.
  std::vector<Rigidbody*> rig{body};
  scene->forEachObject([&](SceneObject& o) {
    auto* joint = o.get<ConfigurableJoint>();
    auto* trailerBody = o.get<Rigidbody>();
    if (!joint || joint->connectedBody != body || !trailerBody || !o.activeInHierarchy()) return;
    const Vec3 hitch = position + rotation.rotate(joint->connectedAnchor);
    o.setRotation(rotation);
    o.setPosition(hitch - rotation.rotate(joint->anchor));
    rig.push_back(trailerBody);
  });
  // The truck last: its placement brings the bodies there now, the trailer as placed above.
  engine.physics().teleport(*truck, position, rotation);
  for (Rigidbody* b : rig) {
    engine.physics().setVelocity(*b, {});
    b->angularVelocity = {};
  }
  return {};
}

}  // namespace nh
