#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/backend/PhysicsWorld.h"
#include "platform/components/Rigidbody.h"

namespace nh::test {

// What every physics backend must do, written once: each implementation's test runs these cases
// with an engine that owns a fresh world from its factory. The scenes keep away from gravity
// and the ground: the checks read the horizontal (x, z) motion of bodies only, and trigger
// cases move kinematic bodies by hand.
struct PhysicsWorldCase {
  const char* why;
  const char* scene;  // scene text
  // Called after wake and start have run and their step lines have been drained.
  std::function<void(enginetest::EngineFixture&)> check;
};

using PhysicsWorldFactory = std::function<std::unique_ptr<PhysicsWorld>()>;

namespace physicscases {
// Throws rather than returning null, so a wrong path or a missing component is reported with its
// path; at() throws first if the object itself is absent.
inline Rigidbody& body(enginetest::EngineFixture& f, std::string_view path) {
  auto* b = f.at(path).get<Rigidbody>();
  if (!b) throw std::runtime_error("no body at " + std::string(path));
  return *b;
}
inline constexpr double kStep = 0.02;  // seconds of one physics step
// One physics step: at 50 frames a second, every frame has exactly one.
inline void stepOnce(enginetest::EngineFixture& f) {
  // 1/50 s equals kStep. At 60 frames a second a frame is shorter than a step, so some frames
  // would run none and the exact counts below would fail.
  f.engine->setFrameRate(50);
  f.frames(1);
}
}  // namespace physicscases

inline std::vector<PhysicsWorldCase> physicsWorldCases() {
  using enginetest::EngineFixture;
  using enginetest::Steps;
  using namespace physicscases;
  // A body sliding along +X at 10 m/s, floating (no gravity reaches x).
  static constexpr const char* kSlider = R"({"objects": [
      {"name": "Truck", "position": [0, 100, 0], "components": [
        {"type": "Rigidbody", "drag": 0.5, "velocity": [10, 0, 0]},
        {"type": "BoxCollider"}]}]})";
  // A trigger volume at the origin and a kinematic truck 10 m away along +X.
  static constexpr const char* kVolume = R"({"objects": [
      {"name": "V", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                                   {"type": "Probe"}]},
      {"name": "T", "position": [10, 0, 0], "components": [
        {"type": "Rigidbody", "isKinematic": true},
        {"type": "BoxCollider"}, {"type": "Probe"}]}]})";
  // A static wall 2 m thick across +X (its near face at x 9), a moving body and a trigger volume
  // in the way before it, and a body's own collider far along -X.
  static constexpr const char* kWall = R"({"objects": [
      {"name": "Wall", "position": [10, 100, 0], "components": [
        {"type": "BoxCollider", "size": [2, 6, 6]}]},
      {"name": "Crate", "position": [4, 100, 0], "components": [
        {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]},
      {"name": "Volume", "position": [6, 100, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [1, 4, 4]}]},
      {"name": "Truck", "position": [-10, 100, 0], "components": [
        {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [2, 6, 6]}]}]})";
  return {
      {"a cast meets the first static collider in its way, past bodies and volumes", kWall,
       [](EngineFixture& f) {
         stepOnce(f);
         const PhysicsWorld& w = f.engine->physics();
         const auto hit = w.castStatic({0, 100, 0}, {20, 100, 0}, 0.5f);
         ASSERT_TRUE(hit.has_value());
         EXPECT_NEAR(hit->distance, 8.5f, 0.05f);  // the ball's surface on the face at x 9
         EXPECT_NEAR(hit->normal.x, -1, 1e-3);
         EXPECT_EQ(hit->collider, f.at("/Wall").get<Collider>());
         // Short of the wall, beside it, and towards the body only: nothing.
         EXPECT_FALSE(w.castStatic({0, 100, 0}, {8, 100, 0}, 0.5f).has_value());
         EXPECT_FALSE(w.castStatic({0, 100, 5}, {20, 100, 5}, 0.5f).has_value());
         EXPECT_FALSE(w.castStatic({0, 100, 0}, {-20, 100, 0}, 0.5f).has_value());
         // Steeply down onto the wall from above it: it lands on the top (y 103) where the
         // ball's centre is at x 9.375, over the top face, 3.375 m of the 8 m it runs along x.
         const Vec3 high{6, 110, 0}, low{14, 94, 0};
         const auto slant = w.castStatic(high, low, 0.25f);
         ASSERT_TRUE(slant.has_value());
         EXPECT_NEAR(slant->normal.y, 1, 1e-3);
         EXPECT_NEAR(slant->distance, distance(high, low) * (3.375f / 8), 0.05f);
       }},
      {"a static collider switched off is no longer in a cast's way", kWall,
       [](EngineFixture& f) {
         stepOnce(f);
         f.at("/Wall").setActive(false);
         stepOnce(f);
         EXPECT_FALSE(f.engine->physics().castStatic({0, 100, 0}, {20, 100, 0}, 0.5f));
       }},
      {"drag law: after a step the velocity is v / (1 + drag x 0.02)", kSlider,
       [](EngineFixture& f) {
         stepOnce(f);
         EXPECT_NEAR(f.engine->physics().velocity(body(f, "/Truck")).x, 10 / (1 + 0.5 * kStep),
                     1e-4);
         EXPECT_NEAR(body(f, "/Truck").velocity.x, 10 / (1 + 0.5 * kStep), 1e-4);
       }},
      {"a body moves by its velocity, and its write-back is not a game write", kSlider,
       [](EngineFixture& f) {
         const auto version = f.at("/Truck").transformVersion();
         for (int i = 0; i < 50; ++i) stepOnce(f);
         const float x = f.at("/Truck").position().x;
         // 0.2 m x the sum of 1/1.01^n for n = 1..50: 7.84 m in a second, slowing by the drag
         EXPECT_GT(x, 7.6f);
         EXPECT_LT(x, 8.1f);
         EXPECT_EQ(f.at("/Truck").transformVersion(), version);
       }},
      {"a drag set by the game holds from the next step", kSlider,
       [](EngineFixture& f) {
         stepOnce(f);
         const float v = body(f, "/Truck").velocity.x;
         body(f, "/Truck").drag = 20;  // the hard stop
         stepOnce(f);
         EXPECT_NEAR(body(f, "/Truck").velocity.x, v / (1 + 20 * kStep), 1e-3);
       }},
      {"a velocity set by the game holds from the next step", kSlider,
       [](EngineFixture& f) {
         stepOnce(f);
         f.engine->physics().setVelocity(body(f, "/Truck"), {0, 0, 5});
         EXPECT_FLOAT_EQ(body(f, "/Truck").velocity.z, 5);
         const Vec3 before = f.at("/Truck").position();
         stepOnce(f);
         EXPECT_NEAR(f.at("/Truck").position().x, before.x, 1e-3);
         EXPECT_GT(f.at("/Truck").position().z, before.z + 0.05f);
       }},
      {"a kinematic body goes only where the game puts it", R"({"objects": [
          {"name": "Truck", "position": [0, 100, 0], "components": [
            {"type": "Rigidbody", "isKinematic": true, "velocity": [10, 0, 0]},
            {"type": "BoxCollider"}]}]})",
       [](EngineFixture& f) {
         for (int i = 0; i < 10; ++i) stepOnce(f);
         EXPECT_NEAR(f.at("/Truck").position().x, 0, 1e-4);
         f.at("/Truck").setPosition({3, 100, 0});
         stepOnce(f);
         EXPECT_NEAR(f.at("/Truck").position().x, 3, 1e-4);
       }},
      {"teleport puts the body at the new place and it carries on from there", kSlider,
       [](EngineFixture& f) {
         stepOnce(f);
         f.engine->physics().teleport(f.at("/Truck"), {-50, 100, 0}, Quat::identity());
         EXPECT_NEAR(f.at("/Truck").position().x, -50, 1e-4);
         stepOnce(f);
         const float x = f.at("/Truck").position().x;
         EXPECT_GT(x, -50.0f);
         EXPECT_LT(x, -49.5f);
       }},
      {"a game write to a moving body's transform is a teleport", kSlider,
       [](EngineFixture& f) {
         stepOnce(f);
         f.at("/Truck").setPosition({-50, 100, 0});
         stepOnce(f);
         const float x = f.at("/Truck").position().x;
         EXPECT_GT(x, -50.0f);
         EXPECT_LT(x, -49.5f);
       }},
      {"a body moved into a volume enters once, stays, and exits when it leaves", kVolume,
       [](EngineFixture& f) {
         stepOnce(f);
         f.steps();
         f.at("/T").setPosition({0, 0, 0});
         stepOnce(f);
         EXPECT_EQ(f.steps(), (Steps{"V.enter T", "T.enter V"}));
         EXPECT_EQ(f.engine->contactCount(), 1u);
         for (int i = 0; i < 5; ++i) stepOnce(f);
         EXPECT_EQ(f.probe("/V").stays, 5);  // from the step after the enter
         EXPECT_EQ(f.steps(), Steps{});
         f.at("/T").setPosition({10, 0, 0});
         stepOnce(f);
         EXPECT_EQ(f.steps(), (Steps{"V.exit T", "T.exit V"}));
         EXPECT_EQ(f.engine->contactCount(), 0u);
       }},
      {"a collider disabled inside a volume ends the contact without an exit; enabled, it enters",
       kVolume,
       [](EngineFixture& f) {
         f.at("/T").setPosition({0, 0, 0});
         stepOnce(f);
         f.steps();
         f.at("/T").get<Collider>()->setEnabled(false);
         stepOnce(f);
         stepOnce(f);
         EXPECT_EQ(f.steps(), Steps{});
         EXPECT_EQ(f.engine->contactCount(), 0u);
         f.at("/T").get<Collider>()->setEnabled(true);
         stepOnce(f);
         EXPECT_EQ(f.steps(), (Steps{"V.enter T", "T.enter V"}));
       }},
      {"an object deactivated inside a volume leaves the world; active again, it enters", kVolume,
       [](EngineFixture& f) {
         f.at("/T").setPosition({0, 0, 0});
         stepOnce(f);
         f.at("/T").setActive(false);
         stepOnce(f);
         f.steps();
         EXPECT_EQ(f.engine->contactCount(), 0u);
         f.at("/T").setActive(true);
         f.steps();
         stepOnce(f);
         EXPECT_EQ(f.steps(), (Steps{"V.enter T", "T.enter V"}));
       }},
      {"colliders of one body do not trigger each other", R"({"objects": [
          {"name": "Truck", "components": [{"type": "Rigidbody", "isKinematic": true},
                                           {"type": "Probe"}],
           "children": [
             {"name": "Cab", "components": [{"type": "BoxCollider"}]},
             {"name": "Sensor", "components": [{"type": "BoxCollider", "isTrigger": true},
                                               {"type": "Probe"}]}]}]})",
       [](EngineFixture& f) {
         f.steps();
         for (int i = 0; i < 3; ++i) stepOnce(f);
         EXPECT_EQ(f.steps(), Steps{});
         EXPECT_EQ(f.engine->contactCount(), 0u);
       }},
      {"a body moved by its kit stays where the kit puts it, whatever its own flag says",
       R"({"objects": [
          {"name": "Walker", "position": [0, 100, 0], "components": [
            {"type": "Rigidbody", "velocity": [10, 0, 0]}, {"type": "BoxCollider"},
            {"type": "WaypointFollower"}]},
          {"name": "Crate", "position": [0, 100, 20], "components": [
            {"type": "Rigidbody", "velocity": [10, 0, 0]}, {"type": "BoxCollider"}]}]})",
       [](EngineFixture& f) {
         EXPECT_TRUE(body(f, "/Walker").movedByKit);  // set by the follower, not by the scene
         EXPECT_FALSE(body(f, "/Walker").isKinematic);
         for (int i = 0; i < 10; ++i) stepOnce(f);
         EXPECT_NEAR(f.at("/Walker").position().x, 0, 1e-4);
         EXPECT_NEAR(f.at("/Walker").position().y, 100, 1e-4);
         f.at("/Walker").setPosition({3, 100, 0});
         stepOnce(f);
         EXPECT_NEAR(f.at("/Walker").position().x, 3, 1e-4);
         // The flag set on a moving body holds from the next step.
         EXPECT_GT(f.at("/Crate").position().x, 1);
         body(f, "/Crate").movedByKit = true;
         stepOnce(f);
         const Vec3 held = f.at("/Crate").position();
         for (int i = 0; i < 5; ++i) stepOnce(f);
         EXPECT_NEAR(distance(f.at("/Crate").position(), held), 0, 1e-4);
       }},
      {"a vehicle's id is checked: refused once destroyed, never taken for a later vehicle",
       kSlider,
       [](EngineFixture& f) {
         PhysicsWorld& w = f.engine->physics();
         Rigidbody& rb = body(f, "/Truck");
         VehicleDefinition def;
         def.hubs = {{-1, 0, 2}, {1, 0, 2}, {-1, 0, -2}, {1, 0, -2}};
         def.steeredWheels = 2;
         def.powered = true;
         EXPECT_FALSE(w.setDrive(VehicleId{}, {}));  // the default id names no vehicle
         const VehicleId first = w.createVehicle(rb, def, nullptr);
         ASSERT_TRUE(first);
         VehicleDrive drive;
         drive.brake = 0.5f;
         drive.steering = 10;
         EXPECT_TRUE(w.setDrive(first, drive));
         stepOnce(f);
         ASSERT_TRUE(w.vehicleDrive(first).has_value());
         EXPECT_EQ(w.vehicleDrive(first)->steering, 10);
         EXPECT_TRUE(w.destroyVehicle(first));
         EXPECT_FALSE(w.destroyVehicle(first));
         EXPECT_FALSE(w.setDrive(first, drive));
         EXPECT_FALSE(w.vehicleDrive(first).has_value());
         EXPECT_FALSE(w.vehicleTelemetry(first).has_value());
         // A later vehicle may take the slot, never the id.
         const VehicleId second = w.createVehicle(rb, def, nullptr);
         ASSERT_TRUE(second);
         EXPECT_FALSE(second == first);
         EXPECT_FALSE(w.setDrive(first, drive));
         EXPECT_TRUE(w.setDrive(second, drive));
         stepOnce(f);
         EXPECT_TRUE(w.destroyVehicle(second));
       }},
      {"a destroyed body's contacts end with it", kVolume,
       [](EngineFixture& f) {
         f.at("/T").setPosition({0, 0, 0});
         stepOnce(f);
         f.steps();
         f.at("/T").destroy();
         stepOnce(f);
         stepOnce(f);
         EXPECT_EQ(f.engine->contactCount(), 0u);
         EXPECT_EQ(f.probe("/V").stays, 0);
       }},
  };
}

// Runs every case against worlds from `make`.
inline void runPhysicsWorldCases(enginetest::EngineFixture& f, const PhysicsWorldFactory& make) {
  // Must be set before restart(), which calls it while building each engine. The factory is
  // captured by value because the hook stays in the fixture after this function returns.
  f.configure = [make](EngineConfig& config) { config.physics = make(); };
  for (const auto& c : physicsWorldCases()) {
    SCOPED_TRACE(c.why);
    f.restart();
    f.run(c.scene);
    // A failed ASSERT inside run() returns only from run(), so without this test the check would
    // go on with no scene loaded.
    if (::testing::Test::HasFatalFailure()) return;
    f.steps();
    c.check(f);
    EXPECT_EQ(f.errors(), std::vector<std::string>{});
  }
}

}  // namespace nh::test
