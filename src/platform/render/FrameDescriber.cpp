/*
 * Rebuilds one reused description of the scene for each picture: the camera, then the lamps of the
 * driven truck and its trailers, then the meshes and sprites to draw. The lamps come before the
 * meshes because a mesh refers to its vehicle by index in that list. Wheel roll carries over
 * between pictures through two lists, the last picture's and the one being filled. The result is
 * overwritten by the next call, and its items point into live scene components.
 */
#include "platform/render/FrameDescriber.h"

#include <algorithm>
#include <cmath>

#include "platform/components/ConfigurableJoint.h"
#include "platform/components/MeshRenderer.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/SpriteRenderer.h"
#include "platform/core/Engine.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/VehicleKit.h"
#include "platform/render/BrakeLamps.h"
#include "platform/services/Device.h"

namespace nh {

namespace {

constexpr double kIndicatorBlink = 0.5;  // seconds lit, then as long dark
constexpr float kJump = 20;              // metres in one picture that no drive covers

// Judges by the topmost ancestor's name, however deep the object lies.
bool underCanvas(const SceneObject& o) {
  const SceneObject* r = &o;
  while (r->parent()) r = r->parent();
  return r->name() == "Canvas";
}

}  // namespace

// Call once per object and picture, since each call adds an entry to the list being filled.
float FrameDescriber::roll(const SceneObject& o) {
  // The wheels roll by the way it has come along its own heading; one new, or put somewhere else
  // (a restart), starts them afresh.
  Rolling r{&o, o.position(), 0};
  for (const Rolling& was : rolling_) {
    const Vec3 moved = r.last - was.last;
    if (was.object == &o && moved.lengthSquared() <= kJump * kJump) {
      // Only movement along the heading counts: sliding sideways adds nothing, and backing up 0.5
      // m takes 0.5 off.
      r.rolled = was.rolled + dot(moved, o.rotation().rotate({0, 0, 1}));
    }
  }
  seen_.push_back(r);
  return r.rolled;
}

const FrameDescription& FrameDescriber::describe(Engine& engine, double dt) {
  FrameDescription& f = frame_;
  f.camera = cameras_.update(engine, dt);
  f.qualityLevel = engine.device().qualityLevel();
  f.items.clear();
  f.vehicles.clear();

  const VehicleController* driven = engine.vehicles().current();
  const SceneObject* truck = driven ? driven->object() : nullptr;
  f.driving = truck && truck->activeInHierarchy();
  // Needs the camera updated above, whose position stands in when no truck is driven.
  f.focus = f.driving ? truck->position() : f.camera.position;
  clock_ += dt;
  trailers_.clear();
  if (f.driving) {
    VehicleLamps& v = f.vehicles.emplace_back();
    v.position = truck->position();
    v.rotation = truck->rotation();
    v.brake = BrakeLamps::glow(driven, *truck);
    v.headlights = true;
    // One clock serves both sides, so they flash together: at 12.3 s the remainder is 0.3 and they
    // are lit, at 12.7 s they are dark.
    const bool blink = std::fmod(clock_, 2 * kIndicatorBlink) < kIndicatorBlink;
    const Indicator ind = driven->indicator();
    v.indicatorLeft = blink && (ind == Indicator::Left || ind == Indicator::Both);
    v.indicatorRight = blink && (ind == Indicator::Right || ind == Indicator::Both);
    // Braking while rolling forwards leaves the force at zero, so it does not light these.
    v.reversing = driven->drive().engineForce < 0;
    v.steering = driven->drive().steering;
    v.rolled = roll(*truck);
    // The trailers coupled behind it (a trailer behind a trailer too) light as it does.
    std::vector<const Rigidbody*> bodies;
    if (const auto* body = truck->get<Rigidbody>()) bodies.push_back(body);
    // The list grows while it is walked, so each trailer found is searched for trailers of its
    // own. An index is used because push_back can invalidate iterators.
    for (std::size_t reached = 0; reached < bodies.size(); ++reached) {
      for (const ConfigurableJoint* j : engine.active<ConfigurableJoint>()) {
        const SceneObject& trailer = *j->object();
        const auto* own = trailer.get<Rigidbody>();
        if (j->connectedBody != bodies[reached] || !own || trailer.destroyed()) continue;
        if (std::ranges::find(bodies, own) != bodies.end()) continue;  // a loop of joints
        bodies.push_back(own);
        // Copies the truck's entry through front(), as the reference v may dangle once a trailer
        // has been added.
        VehicleLamps t = f.vehicles.front();
        t.position = trailer.position();
        t.rotation = trailer.rotation();
        t.steering = 0;
        t.rolled = roll(trailer);
        // Recorded before the push, so the size is the index the trailer is about to take: 1 for
        // the first, behind the truck at 0.
        trailers_.push_back({&trailer, static_cast<int>(f.vehicles.size())});
        f.vehicles.push_back(t);
      }
    }
  }
  // This picture's entries become the last one's. A vehicle not rolled this time drops out and
  // starts again from 0 when it returns.
  rolling_.swap(seen_);
  seen_.clear();

  auto place = [](DrawItem& item, const SceneObject& o) {
    item.position = o.position();
    item.rotation = o.rotation();
    item.scale = o.worldScale();
  };
  for (const MeshRenderer* mr : engine.active<MeshRenderer>()) {
    const SceneObject& o = *mr->object();
    if (o.destroyed()) continue;  // queued for destruction this step
    DrawItem& item = f.items.emplace_back();
    item.kind = DrawItem::Kind::Mesh;
    item.key = mr;
    item.mesh = &mr->mesh.name;
    item.source = &o;
    place(item, o);
    // Matches the truck's own object only; a mesh on a child of it is not linked to the lamps
    // here.
    if (f.driving && &o == truck) item.vehicle = 0;
    for (const auto& [trailer, index] : trailers_) {
      if (&o == trailer) item.vehicle = index;
    }
    item.textureOffset = mr->material().textureOffset("_MainTex");
    // Tested before the body, because a truck normally has both and would otherwise get the
    // narrower shadow.
    if (o.get<VehicleController>()) {
      item.shadow = {4.0f, 1, 9.0f};
    } else if (o.get<Rigidbody>()) {
      item.shadow = {3.5f, 1, 9.0f};
    }
  }
  for (const SpriteRenderer* sr : engine.active<SpriteRenderer>()) {
    const SceneObject& o = *sr->object();
    // Sprites under the canvas are left out of the world's items.
    if (o.destroyed() || underCanvas(o)) continue;
    DrawItem& item = f.items.emplace_back();
    item.kind = sr->billboard ? DrawItem::Kind::Sign : DrawItem::Kind::Sprite;
    item.key = sr;
    place(item, o);
    item.color = {sr->color.r, sr->color.g, sr->color.b};
    item.label = &sr->label;
  }
  return f;
}

}  // namespace nh
