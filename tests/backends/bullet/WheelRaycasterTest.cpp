// Where a wheel's ray lands, cast straight into a bare Bullet world: the nearer of a box and any
// other ground, a box's true sides however it is turned, and never the rig's own bodies.

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/bullet/WheelRaycaster.h"

namespace nh {
namespace {

// A bare world of fixed and moving bodies, and the rays of one truck in it.
class RayWorld {
 public:
  RayWorld() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {}
  RayWorld(const RayWorld&) = delete;
  RayWorld& operator=(const RayWorld&) = delete;
  ~RayWorld() {
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }

  // A body named `name` (for the failures) of `shape` at `at`: fixed when `mass` is 0.
  btRigidBody* body(const char* name, btCollisionShape* shape, const btTransform& at,
                    btScalar mass = 0) {
    shapes_.emplace_back(shape);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    bodies_.push_back(std::make_unique<btRigidBody>(mass, nullptr, shape, inertia));
    bodies_.back()->setWorldTransform(at);
    bodies_.back()->setUserPointer(const_cast<char*>(name));
    world_.addRigidBody(bodies_.back().get());
    return bodies_.back().get();
  }
  btRigidBody* box(const char* name, btVector3 half, const btTransform& at, btScalar mass = 0) {
    return body(name, new btBoxShape(half), at, mass);
  }
  // Two triangles 100 m across, level at `y`.
  void mesh(btScalar y) {
    auto* tris = new btTriangleMesh();
    meshes_.emplace_back(tris);
    tris->addTriangle({-50, 0, -50}, {50, 0, -50}, {50, 0, 50});
    tris->addTriangle({-50, 0, -50}, {50, 0, 50}, {-50, 0, 50});
    body("mesh", new btBvhTriangleMeshShape(tris, true), at({0, y, 0}));
  }
  // A flat heightfield 40 m across, level at `y`.
  void terrain(btScalar y) {
    heights_.assign(25, 0.0f);
    auto* shape =
        new btHeightfieldTerrainShape(5, 5, heights_.data(), 1, -1, 1, 1, PHY_FLOAT, false);
    shape->setLocalScaling({10, 1, 10});  // 10 m cells
    body("terrain", shape, at({0, y, 0}));
  }
  static btTransform at(btVector3 p, btQuaternion q = btQuaternion::getIdentity()) {
    return btTransform(q, p);
  }

  // The truck whose wheels cast, and its rays: straight down from 2 m up at (x, z) to 2 m under.
  btRigidBody* self() {
    if (!self_) self_ = box("truck", {1, 0.5f, 3}, at({0, 20, 0}), 1000);
    return self_;
  }
  struct Hit {
    std::string body;  // the name of the body it landed on
    btScalar y;        // metres, where it landed
  };
  Hit cast(btScalar x, btScalar z, const btCollisionObject* coupled = nullptr) {
    WheelRaycaster rays(world_, *self(), btBroadphaseProxy::DefaultFilter,
                        btBroadphaseProxy::AllFilter);
    rays.setCoupled(coupled);
    world_.updateAabbs();
    btVehicleRaycaster::btVehicleRaycasterResult r;
    if (!rays.castRay({x, 2, z}, {x, -2, z}, r)) return {"nothing", 0};
    return {static_cast<const char*>(rays.lastHit()->getUserPointer()), r.m_hitPointInWorld.y()};
  }

 private:
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btTriangleMesh>> meshes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<float> heights_;
  btRigidBody* self_ = nullptr;
};

// A box (tested exactly) and other ground (tested by Bullet) under one ray: the nearer wins,
// whichever of them it is.
TEST(WheelRaycaster, TheNearerOfABoxAndOtherGroundWins) {
  struct Row {
    const char* what;
    btScalar boxTop, otherTop;  // metres
    bool terrain;               // the other ground: a heightfield, else a triangle mesh
  };
  const Row rows[] = {
      {"a kerb box on a mesh road", 0.3f, 0, false},
      {"a mesh deck over a box floor", 0, 0.5f, false},
      {"a box platform on terrain", 0.6f, 0.2f, true},
      {"terrain over a buried box", -0.5f, 0.1f, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RayWorld t;
    t.box("box", {4, 0.25f, 4}, RayWorld::at({0, row.boxTop - 0.25f, 0}));
    row.terrain ? t.terrain(row.otherTop) : t.mesh(row.otherTop);
    const auto hit = t.cast(0.5f, 0.5f);
    const bool boxNearer = row.boxTop > row.otherTop;
    EXPECT_EQ(hit.body, boxNearer ? "box" : row.terrain ? "terrain" : "mesh");
    EXPECT_NEAR(hit.y, boxNearer ? row.boxTop : row.otherTop, 1e-3);
  }
}

// A low kerb set at an angle across the road, and the same kerb tipped on a cambered road: a ray
// beside it, inside its world bounding box but past its side, lands on the road; one over it
// lands on its top.
TEST(WheelRaycaster, ATurnedLowBoxIsHitOnlyWithinItsSides) {
  struct Row {
    const char* what;
    btQuaternion turn;
    btScalar x, z;  // where the ray comes down, metres
    bool onKerb;
  };
  const btQuaternion yaw(btVector3(0, 1, 0), SIMD_PI / 4);                           // 45 degrees
  const btQuaternion tipped = yaw * btQuaternion(btVector3(1, 0, 0), SIMD_PI / 18);  // and 10
  const Row rows[] = {
      {"over the turned kerb", yaw, 1, -1, true},
      {"beside the turned kerb", yaw, 1.2f, 1.2f, false},
      {"over the tipped kerb", tipped, 1, -1, true},
      {"beside the tipped kerb", tipped, 1.2f, 1.2f, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RayWorld t;
    t.box("road", {50, 1, 50}, RayWorld::at({0, -1, 0}));
    // 4 m of kerb, 0.6 m wide and 0.3 m high, along its own x.
    t.box("kerb", {2, 0.15f, 0.3f}, RayWorld::at({0, 0.15f, 0}, row.turn));
    const auto hit = t.cast(row.x, row.z);
    EXPECT_EQ(hit.body, row.onKerb ? "kerb" : "road");
    EXPECT_NEAR(hit.y, row.onKerb ? 0.3f : 0, 0.06f);
  }
}

// In a jackknife the trailer swings in under the truck's wheels: the truck's rays pass through
// the trailer it is coupled to (and through itself) and land on the road. A trailer not coupled to
// it is ground like any other.
TEST(WheelRaycaster, TheRaysPassThroughTheirOwnRig) {
  RayWorld t;
  t.box("road", {50, 1, 50}, RayWorld::at({0, -1, 0}));
  btRigidBody* trailer = t.box("trailer", {1.25f, 0.5f, 6}, RayWorld::at({0, 1, 0}), 5000);
  t.box("loose trailer", {1.25f, 0.5f, 6}, RayWorld::at({10, 1, 0}), 5000);
  EXPECT_EQ(t.cast(0, 0, trailer).body, "road") << "through the coupled trailer";
  EXPECT_EQ(t.cast(0, 0).body, "trailer") << "uncoupled it is in the way";
  EXPECT_EQ(t.cast(10, 0, trailer).body, "loose trailer");
  t.self()->setWorldTransform(RayWorld::at({0, 1, 8}));  // the truck's own box under its ray
  EXPECT_EQ(t.cast(0, 8, trailer).body, "road");
}

}  // namespace
}  // namespace nh
