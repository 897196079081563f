/*
 * Drops, drives, teleports and corrupts bodies in a small physics world, then checks where they
 * end up and how fast they move. Each test, or each row of a case table, builds its own World, so
 * nothing carries over between them. Scene objects and colliders are set up first, stepping the
 * world moves them, and results are read back from the objects, the physics backend or the
 * fixture's speed readings. Changes a game would make, such as a new drag, velocity or position,
 * are written between steps and show up in the steps that follow.
 */
#include <cmath>
#include <functional>
#include <string>

#include "backends/bullet/WorldFixture.h"
#include "platform/components/CapsuleCollider.h"
#include "platform/components/MeshCollider.h"
#include "platform/components/SphereCollider.h"
#include "platform/components/TerrainCollider.h"

namespace nh::bullettest {
namespace {

// Callers rely on the default radius: a ball at rest has its centre 0.5 m above the surface.
SceneObject* ball(World& w, Vec3 at, float radius = 0.5f) {
  SceneObject* b = w.root("Ball", at);
  w.add<Rigidbody>(b)->mass = 10;
  w.add<SphereCollider>(b)->radius = radius;
  return b;
}

// A ball dropped from 3 m above each kind of static ground comes to rest on its surface.
TEST(Bodies, ABallComesToRestOnEveryKindOfStaticGround) {
  struct Case {
    const char* ground;
    std::function<void(World&)> build;
    float surface;  // metres
  };
  const std::vector<Case> cases = {
      {"box", [](World& w) { w.ground(1); }, 1},
      {"triangle mesh (two triangles at y = 2)",
       [](World& w) {
         SceneObject* g = w.root("Road", {0, 2, 0});
         auto* m = w.add<MeshCollider>(g);
         m->vertices = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
         // Both triangles share the diagonal 0-2 and are wound so that their normals, by the
         // right-hand rule, point up toward the ball.
         m->triangles = {0, 2, 1, 0, 3, 2};
       },
       2},
      {"heightfield, flat 1.5 m over its origin at y = 1",
       [](World& w) {
         SceneObject* g = w.root("Hills", {0, 1, 0});
         auto* t = w.add<TerrainCollider>(g);
         t->columns = 5;
         t->rows = 5;
         t->cellSize = 10;
         // One height per grid point, 5 x 5 = 25. With the object at y = 1 the flat part lies at 1
         // + 1.5 = 2.5.
         t->heights.assign(25, 1.5f);
         t->heights[0] = 0;  // a low corner far away sets the field's range
       },
       2.5f},
      {"static sphere (a boulder of radius 3 at y = 0)",
       [](World& w) {
         SceneObject* g = w.root("Boulder", {0, 0, 0});
         w.add<SphereCollider>(g)->radius = 3;
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ground);
    World w;
    c.build(w);
    // The ball starts exactly over the origin, which matters for the boulder: off its top point
    // the ball would roll away instead of resting at 3 + 0.5 = 3.5.
    SceneObject* b = ball(w, {0, c.surface + 3, 0});
    w.run(4);
    EXPECT_NEAR(b->position().y, c.surface + 0.5f, 0.06f);
    EXPECT_LT(w.physics->velocityOf(*b).length(), 0.05f);
  }
}

// The collider's height includes both round caps, so the centre rests at 1.8 / 2 = 0.9. Were the
// caps added on top of it, the centre would settle at 1.2 and the check would fail.
TEST(Bodies, AnUprightCapsuleStandsOnTheGroundAtHalfItsHeight) {
  World w;
  w.ground();
  SceneObject* walker = w.root("Walker", {0, 3, 0});
  w.add<Rigidbody>(walker)->mass = 70;
  auto* cap = w.add<CapsuleCollider>(walker);
  cap->height = 1.8f;
  cap->radius = 0.3f;
  w.run(3);
  EXPECT_NEAR(walker->position().y, 0.9f, 0.05f);
}

TEST(Bodies, DragIsTheBrake) {
  struct Case {
    float drag;
    float fromKmh;
    double seconds;
    float belowKmh;
  };
  const std::vector<Case> cases = {
      {12, 40, 1, 2},      // braking to a stop at a finish
      {20, 40, 0.5, 2},    // a hard stop
      {0.01f, 40, 1, 41},  // normal driving keeps its speed (but for rolling)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drag);
    World w;
    w.ground();
    SceneObject* truck = w.truck(0);
    w.run(0.5);
    w.vertical = 1;
    while (w.forwardKmh() < c.fromKmh) w.step();
    w.vertical = 0;
    // Drag changes on a body already at speed, so the backend has to pick up the new value while
    // running.
    truck->get<Rigidbody>()->drag = c.drag;
    w.run(c.seconds);
    EXPECT_LT(w.speedKmh(), c.belowKmh);
    // Only the low-drag row needs a lower bound: it must stay between 37 and 41 km/h, while the
    // braking rows may end at zero.
    if (c.drag < 1) {
      EXPECT_GT(w.speedKmh(), c.fromKmh - 3);
    }
  }
}

TEST(Bodies, TheBodysVelocityFieldIsReadAndWritten) {
  World w;
  w.ground();
  SceneObject* b = ball(w, {0, 0.5f, 0});
  w.run(1);
  auto* rb = b->get<Rigidbody>();
  rb->velocity = {4, 0, 0};
  w.step();
  EXPECT_NEAR(rb->velocity.x, 4, 0.2f);
  // At 4 m/s one 0.02 s step covers about 0.08 m. This shows the body really moved, as the
  // velocity check alone would pass if the field just kept the written value.
  EXPECT_GT(b->position().x, 0.05f);
}

TEST(Bodies, AKinematicLiftCarriesATruckHeldByDrag20AndIsNeverPushed) {
  World w;
  w.ground();
  // Half of the 0.5 m thickness below zero puts the deck's top at y = 0, level with the ground the
  // truck spawns on.
  SceneObject* lift = w.root("Lift", {0, -0.25f, 0});
  w.add<Rigidbody>(lift)->isKinematic = true;
  w.add<BoxCollider>(lift)->size = {6, 0.5f, 12};
  SceneObject* truck = w.truck(0);
  truck->get<Rigidbody>()->drag = 20;
  w.run(1);
  const Vec3 start = truck->position();
  // Up 4 m in 4 s, moved only by its transform.
  for (int i = 1; i <= 200; ++i) {
    // Each step raises the deck by 4 / 200 = 0.02 m, ending at -0.25 + 4 = 3.75, the height
    // checked at the end.
    lift->setPosition({0, -0.25f + 4.0f * static_cast<float>(i) / 200, 0});
    w.step();
  }
  w.run(1);
  EXPECT_NEAR(truck->position().y, start.y + 4, 0.05f);
  EXPECT_NEAR(truck->position().x, start.x, 0.1f);
  EXPECT_NEAR(truck->position().z, start.z, 0.1f);
  EXPECT_NEAR(lift->position().y, 3.75f, 1e-4f);
}

TEST(Bodies, ATruckDrivingIntoAKinematicCarIsStoppedAndTheCarStays) {
  World w;
  w.ground();
  SceneObject* truck = w.truck(0);
  SceneObject* car = w.root("Car", {0, 0.75f, 25});
  w.add<Rigidbody>(car)->isKinematic = true;
  w.add<BoxCollider>(car)->size = {2, 1.5f, 4.5f};
  w.vertical = 1;
  w.run(12);
  // The car is 4.5 m long and centred at z = 25, so its near face is at 22.75.
  EXPECT_LT(truck->position().z, 25 - 2.25f);  // never through it
  EXPECT_LT(w.speedKmh(), 3);
  EXPECT_EQ(car->position(), (Vec3{0, 0.75f, 25}));
}

TEST(Bodies, ABodyThatFallsOutOfTheWorldIsFrozenWithOneErrorLine) {
  World w;  // no ground
  SceneObject* b = ball(w, {0, 10, 0});
  w.run(10);
  // By now the body must already be frozen, because the position after two more seconds is
  // compared exactly.
  const Vec3 at = b->position();
  w.run(2);
  EXPECT_EQ(b->position(), at);
  EXPECT_NEAR(at.y, BulletPhysics::kFloor, 5);
  const auto errors = w.engine->events().take("error");
  // Exactly one line over the whole 12 s: the error is not repeated on later steps.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/Ball left the world"), std::string::npos) << errors[0];
}

TEST(Bodies, ATeleportIntoAWallResolvesWithoutAnExplosion) {
  World w;
  w.ground();
  SceneObject* wall = w.root("Wall", {0, 2, 10});
  w.add<BoxCollider>(wall)->size = {20, 4, 1};
  SceneObject* truck = w.truck(0);
  w.run(0.5);
  // The cab's front half a metre into the wall.
  const float front = TruckModel::at(0).cabCenter.z + TruckModel::at(0).cabSize.z / 2;
  // The wall is 1 m thick around z = 10, so its near face is at 9.5 and a cab front at z = 10 is
  // half a metre deep.
  truck->setPosition({0, TruckModel::kRideHeight, 10 - front});
  float fastest = 0;
  for (int i = 0; i < 200; ++i) {
    w.step();
    // The peak is kept for every step, since a brief fling could be over before the final speed is
    // read.
    fastest = std::max(fastest, w.speedKmh());
  }
  EXPECT_LT(fastest, 40);                                // km/h: pushed out, not flung
  EXPECT_LE(truck->position().z + front, 9.5f + 0.05f);  // out of the wall
  EXPECT_LT(w.speedKmh(), 1);
  EXPECT_GT(truck->up().y, 0.99f);
}

// A value the game writes that is not a number never reaches the world: the body keeps moving
// on its own motion, nothing else is disturbed, and no position anywhere turns into NaN.
TEST(Bodies, NonFiniteValuesWrittenByTheGameLeaveTheWorldSound) {
  struct Case {
    const char* name;
    std::function<void(World&, SceneObject* truck, SceneObject* lift)> write;
  } cases[] = {
      {"a velocity of NaN",
       [](World&, SceneObject* t, SceneObject*) {
         t->get<Rigidbody>()->velocity = {NAN, 0, 0};
       }},
      {"an angular velocity of infinity",
       [](World&, SceneObject* t, SceneObject*) {
         t->get<Rigidbody>()->angularVelocity = {0, INFINITY, 0};
       }},
      {"a NaN drag and mass",
       [](World&, SceneObject* t, SceneObject*) {
         t->get<Rigidbody>()->drag = NAN;
         t->get<Rigidbody>()->mass = NAN;
       }},
      {"a truck placed at NaN",
       [](World&, SceneObject* t, SceneObject*) {
         t->setPosition({NAN, 0, 0});
       }},
      // An animation gone wrong: the platform under the truck sent to NaN.
      {"a kinematic deck moved to NaN",
       [](World&, SceneObject*, SceneObject* lift) {
         lift->setPosition({0, NAN, 0});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.ground();
    SceneObject* lift = w.root("Lift", {0, -0.25f, 20});
    w.add<Rigidbody>(lift)->isKinematic = true;
    w.add<BoxCollider>(lift)->size = {6, 0.5f, 12};
    SceneObject* truck = w.truck(0, {0, TruckModel::kRideHeight, 20});
    SceneObject* other = ball(w, {10, 0.5f, 0});
    // Everything settles first, so the bad value hits bodies that are already resting in contact.
    w.run(1);
    c.write(w, truck, lift);
    w.run(2);
    for (SceneObject* o : {truck, other}) {
      const Vec3 p = o->position();
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << o->path();
      const Vec3 v = w.physics->velocityOf(*o);
      EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << o->path();
    }
    EXPECT_NEAR(other->position().y, 0.5f, 0.05f) << "a body elsewhere is not disturbed";
  }
}

TEST(Bodies, AxisValuesOutOfRangeAreClamped) {
  World w;
  w.ground();
  w.truck(0);
  const VehicleDrive full = w.controller->driveFor(1, 1, 1);
  // Out-of-range input must give exactly the drive of full input, hence equality rather than a
  // tolerance.
  const VehicleDrive wild = w.controller->driveFor(50, 7, 3);
  EXPECT_EQ(wild.engineForce, full.engineForce);
  EXPECT_EQ(wild.steering, full.steering);
  EXPECT_EQ(wild.handbrake, full.handbrake);
  // NaN fails every ordered comparison, so a plain clamp can let it through; here it has to count
  // as no throttle and no steering.
  const VehicleDrive nan = w.controller->driveFor(NAN, NAN, NAN);
  EXPECT_EQ(nan.engineForce, 0);
  EXPECT_EQ(nan.steering, 0);
}

TEST(Bodies, AStoppedEngineRollsToRestAndThrottleDoesNothing) {
  World w;
  w.ground();
  SceneObject* truck = w.truck(0);
  w.vertical = 1;
  w.run(6);
  // The throttle stays at 1 from here on, so coming to rest proves that a stopped engine ignores
  // it.
  w.controller->stopEngine();
  w.run(0.1);
  const float rolling = w.speedKmh();
  // The truck must still be rolling shortly after the stop: cutting the engine does not halt it at
  // once.
  EXPECT_GT(rolling, 10);
  w.run(60);
  EXPECT_LT(w.speedKmh(), 0.1f);
  EXPECT_EQ(w.controller->drive().engineForce, 0);
  (void)truck;
}

}  // namespace
}  // namespace nh::bullettest
