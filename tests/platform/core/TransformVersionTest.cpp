/*
 * Checks the counter a SceneObject keeps for writes to its transform, and the hierarchy version
 * that also takes in the objects above it. The tests read a version, write to the truck or attach
 * a child, then read again. Game setters must raise the version, a pose from physics must leave it
 * alone, and gaining a parent counts as a write.
 */
#include <functional>

#include "platform/EngineFixture.h"

namespace nh::enginetest {
namespace {

class TransformVersion : public EngineFixture {
 public:
  void SetUp() override {
    // The spawn point differs from the truck in both position and rotation, so placing the truck
    // there is a real move.
    run(R"({"objects": [
      {"name": "Truck", "position": [1, 0, 0], "children": [{"name": "Cab"}]},
      {"name": "Spawn", "position": [5, 0, 5], "rotation": [0, 90, 0]}]})");
  }
};

// Every game-side write to a transform bumps its object's version, and so the hierarchy
// version of everything under it.
TEST_F(TransformVersion, EveryGameWriteBumpsTheVersion) {
  struct Case {
    const char* why;
    std::function<void(SceneObject& truck, SceneObject& spawn)> write;
  } cases[] = {
      {"set position",
       [](SceneObject& t, SceneObject&) {
         t.setPosition({2, 0, 0});
       }},
      {"set rotation", [](SceneObject& t, SceneObject&) { t.setRotation(Quat::identity()); }},
      {"set local position", [](SceneObject& t, SceneObject&) { t.setLocalPosition({}); }},
      {"set local rotation",
       [](SceneObject& t, SceneObject&) { t.setLocalRotation(Quat::fromEuler(0, 10, 0)); }},
      {"set local scale",
       [](SceneObject& t, SceneObject&) {
         t.setLocalScale({2, 2, 2});
       }},
      {"place at a spawn point", [](SceneObject& t, SceneObject& s) { t.placeAt(s); }},
      {"look at",
       [](SceneObject& t, SceneObject&) {
         t.lookAt({0, 0, 10});
       }},
      {"rotate about an own axis",
       [](SceneObject& t, SceneObject&) { t.rotateLocal(Vec3::up(), 5); }},
  };
  // The cases share one truck, so a case starts from the pose the last one left and needs its own
  // baseline.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    SceneObject& truck = at("/Truck");
    const auto own = truck.transformVersion();
    // Nothing writes to the cab itself, so a rise here can only come from the truck above it.
    const auto cab = at("/Truck/Cab").hierarchyTransformVersion();
    c.write(truck, at("/Spawn"));
    EXPECT_GT(truck.transformVersion(), own);
    EXPECT_GT(at("/Truck/Cab").hierarchyTransformVersion(), cab);
  }
}

// The physics write-back moves the object but is not a game write.
TEST_F(TransformVersion, PhysicsWriteBackKeepsTheVersion) {
  SceneObject& truck = at("/Truck");
  const auto own = truck.transformVersion();
  truck.setPoseFromPhysics({4, 1, 2}, Quat::fromEuler(0, 30, 0));
  EXPECT_EQ(truck.transformVersion(), own);
  // Without these pose checks, a write-back that did nothing would pass too.
  EXPECT_EQ(truck.position(), (Vec3{4, 1, 2}));
  EXPECT_TRUE(approxEqual(truck.rotation(), Quat::fromEuler(0, 30, 0)));
}

// A new parent is a new world pose.
TEST_F(TransformVersion, ReparentingBumpsTheVersion) {
  // Loose is never attached: it shows that attaching Box leaves an unrelated object's version
  // alone.
  SceneObject* loose = engine->createObject("Loose");
  const auto before = loose->transformVersion();
  SceneObject* child = at("/Truck").addChild(std::make_unique<SceneObject>(*engine, "Box"));
  EXPECT_GT(child->transformVersion(), 0u);
  EXPECT_EQ(loose->transformVersion(), before);
}

}  // namespace
}  // namespace nh::enginetest
