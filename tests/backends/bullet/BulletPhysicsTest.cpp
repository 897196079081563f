/*
 * Runs the shared physics world cases against BulletPhysics, passing a factory that makes a new
 * backend per call.
 */
#include "backends/bullet/BulletPhysics.h"
#include "platform/backend/PhysicsWorldCases.h"

namespace nh {
namespace {

class BulletPhysicsTest : public enginetest::EngineFixture {};

TEST_F(BulletPhysicsTest, FollowsThePhysicsWorldCases) {
  test::runPhysicsWorldCases(*this, [] { return std::make_unique<BulletPhysics>(); });
}

}  // namespace
}  // namespace nh
