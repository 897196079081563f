#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backends/bullet/BulletPhysics.h"
#include "backends/headless/HeadlessConfig.h"
#include "platform/components/CapsuleCollider.h"
#include "platform/components/Collider.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/WheelSet.h"
#include "platform/core/Engine.h"
#include "platform/kits/TruckModel.h"
#include "platform/kits/VehicleController.h"

namespace nh::bullettest {

// A Bullet world built in code on flat ground: trucks from the truck table, trailers on their
// kingpins, boxes and volumes; stepped in engine physics steps of 0.02 s with the trucks driven
// by the axes set on the fixture.
class World {
 public:
  static constexpr double kStep = 0.02;  // seconds of game time per physics step
  // Trailers couple 11 m behind the truck's origin, their kingpin over the truck's rear axle.
  static constexpr float kTrailerBehind = 11;

  World() {
    EngineConfig config = headlessConfig();
    config.physics = std::make_unique<BulletPhysics>();
    engine = std::make_unique<Engine>(std::move(config));
    engine->events().setEchoErrors(false);
    engine->setFrameRate(50);  // one physics step a frame
    auto scene = engine->makeScene("World");
    sceneRef = scene.get();
    engine->runScene(std::move(scene));
    physics = dynamic_cast<BulletPhysics*>(&engine->physics());
  }

  template <class C>
  C* add(SceneObject* o) {
    return static_cast<C*>(o->addComponent(engine->registry().create<C>()));
  }
  SceneObject* root(const std::string& name, Vec3 at = {}) {
    SceneObject* o = sceneRef->createRoot(name);
    o->setPosition(at);
    engine->objectJoined(*o);
    return o;
  }
  // A static box whose top face is at `top` (metres).
  SceneObject* ground(float top = 0, Vec3 size = {8000, 2, 8000}) {
    SceneObject* g = root("Ground", {0, top - size.y / 2, 0});
    add<BoxCollider>(g)->size = size;
    return g;
  }
  // A truck of model `model` resting on flat ground whose surface is at y = at.y - ride height.
  SceneObject* truck(int model, Vec3 at = {0, TruckModel::kRideHeight, 0}) {
    const TruckModel& m = TruckModel::at(model);
    SceneObject* t = root("Truck" + std::to_string(model), at);
    auto* rb = add<Rigidbody>(t);
    rb->mass = m.mass;
    rb->centerOfMass = m.centerOfMass;
    auto* cab = add<BoxCollider>(t);
    cab->center = m.cabCenter;
    cab->size = m.cabSize;
    auto* frame = add<BoxCollider>(t);
    frame->center = m.frameCenter;
    frame->size = m.frameSize;
    controller = add<VehicleController>(t);
    controller->model = model;
    return t;
  }
  // A trailer of `mass` kg coupled to `to` (a truck of `model`).
  SceneObject* trailer(SceneObject* to, int model, float mass) {
    const TruckModel& m = TruckModel::at(model);
    const Vec3 at = to->position() + to->rotation().rotate({0, 0, -kTrailerBehind});
    SceneObject* t = root("Trailer", at);
    t->setRotation(to->rotation());
    auto* rb = add<Rigidbody>(t);
    rb->mass = mass;
    rb->centerOfMass = {0, 1.2f, 0};
    auto* box = add<BoxCollider>(t);
    box->center = {0, 2.3f, 4.0f};  // floor 1.4 m over the ground, front 1 m ahead of the kingpin
    box->size = {2.5f, 2.8f, 12};
    auto* wheels = add<WheelSet>(t);
    wheels->wheels = {{-1, 0, 0.6f}, {1, 0, 0.6f}, {-1, 0, -0.6f}, {1, 0, -0.6f}};
    joint = add<ConfigurableJoint>(t);
    joint->anchor = m.kingpin + Vec3{0, 0, kTrailerBehind};
    joint->connectedAnchor = m.kingpin;
    joint->connectedBody = to->get<Rigidbody>();
    return t;
  }

  // One frame of one engine physics step: the kit reads the axes, the world steps.
  void step() {
    engine->input().setAxis("Vertical", vertical);
    engine->input().setAxis("Horizontal", horizontal);
    engine->input().setAxis("Handbrake", handbrake);
    engine->runFrames(1);
    time += kStep;
  }
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) step();
  }
  float speedKmh() const { return controller->speedKmh(); }
  float forwardKmh() const { return controller->telemetry().forwardSpeed * 3.6f; }
  // Throttle or brake toward `kmh` (a driver's foot), for one step.
  void holdSpeed(float kmh) {
    const float err = kmh - forwardKmh();
    vertical = std::clamp(err, -1.0f, 1.0f);
    step();
  }

  std::unique_ptr<Engine> engine;
  Scene* sceneRef = nullptr;
  BulletPhysics* physics = nullptr;  // the engine's
  VehicleController* controller = nullptr;
  ConfigurableJoint* joint = nullptr;
  float vertical = 0, horizontal = 0, handbrake = 0;
  double time = 0;
};

}  // namespace nh::bullettest
