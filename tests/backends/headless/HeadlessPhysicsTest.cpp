#include "backends/headless/HeadlessPhysics.h"
#include "platform/backend/PhysicsWorldCases.h"

namespace nh {
namespace {

class HeadlessPhysicsTest : public enginetest::EngineFixture {};

TEST_F(HeadlessPhysicsTest, FollowsThePhysicsWorldCases) {
  test::runPhysicsWorldCases(*this, [] {
    return std::make_unique<HeadlessPhysics>(HeadlessPhysics::Options{.detectOverlaps = true});
  });
}

// The engine's default world reports no overlaps: objects that touch get trigger events only from
// the console, as every headless run always has.
TEST_F(HeadlessPhysicsTest, DefaultWorldReportsNoOverlaps) {
  run(R"({"objects": [
      {"name": "V", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Probe"}]},
      {"name": "T", "components": [{"type": "BoxCollider"}, {"type": "Probe"}]}]})");
  steps();
  advance(1);
  EXPECT_EQ(steps(), enginetest::Steps{});
  EXPECT_EQ(engine->contactCount(), 0u);
  EXPECT_TRUE(engine->physics().overlaps().empty());
}

// Only active bodies and active, enabled colliders are in the world.
TEST_F(HeadlessPhysicsTest, KeepsOnlyLiveBodiesAndColliders) {
  run(R"({"objects": [
      {"name": "A", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]},
      {"name": "Off", "active": false, "components": [{"type": "Rigidbody"},
                                                       {"type": "BoxCollider"}]}]})");
  auto& world = dynamic_cast<HeadlessPhysics&>(engine->physics());
  EXPECT_EQ(world.bodyCount(), 1u);
  EXPECT_EQ(world.colliderCount(), 1u);
  at("/A").get<Collider>()->setEnabled(false);
  EXPECT_EQ(world.colliderCount(), 0u);
  at("/Off").setActive(true);
  EXPECT_EQ(world.bodyCount(), 2u);
  EXPECT_EQ(world.colliderCount(), 1u);
  at("/A").destroy();
  engine->flush();
  EXPECT_EQ(world.bodyCount(), 1u);
  engine->runScene(engine->makeScene("Empty"));
  EXPECT_EQ(world.bodyCount(), 0u);
  EXPECT_EQ(world.colliderCount(), 0u);
}

}  // namespace
}  // namespace nh
