// What solid contacts do to a body's speed in one step: the crash sound listens to it.
#include <algorithm>

#include "backends/bullet/WorldFixture.h"

namespace nh::bullettest {
namespace {

// The hardest knock a body took in any step of `seconds`, stepping `world` meanwhile.
float hardest(World& world, const Rigidbody& body, double seconds, int from = 0) {
  float top = 0;
  const int steps = static_cast<int>(seconds / World::kStep + 0.5);
  for (int i = 0; i < steps; ++i) {
    world.step();
    if (i >= from) top = std::max(top, world.physics->impactSpeed(body));
  }
  return top;
}

// A crate falls 3 m through a trigger volume onto the ground: nothing while it falls (the volume
// has no contact response), the landing's speed change when it hits, next to nothing once it
// rests.
TEST(Impacts, ALandingKnocksAVolumeDoesNotAndRestingIsQuiet) {
  World w;
  EXPECT_TRUE(w.physics->reportsImpacts());
  w.ground();
  SceneObject* volume = w.root("Volume", {0, 2.5f, 0});
  auto* trigger = w.add<BoxCollider>(volume);
  trigger->size = {4, 1, 4};
  trigger->isTrigger = true;
  SceneObject* crate = w.root("Crate", {0, 3.5f, 0});
  auto* rb = w.add<Rigidbody>(crate);
  rb->mass = 200;
  w.add<BoxCollider>(crate)->size = {1, 1, 1};
  // About 0.45 s of falling through the volume, then the landing at about 7 m/s.
  EXPECT_LT(hardest(w, *rb, 0.4), 0.01f);
  EXPECT_GT(hardest(w, *rb, 0.6), 4.0f);
  EXPECT_LT(hardest(w, *rb, 2.0, 50), 0.5f) << "a crate at rest on the ground";
}

// A truck with its trailer driving on open ground takes no knock (its wheels carry it, the
// trailer's pull is a joint); driven into a wall it does.
TEST(Impacts, ATruckKnocksIntoAWallButNotIntoItsOwnTrailerOrTheRoad) {
  World w;
  w.ground();
  SceneObject* truck = w.truck(0);
  w.trailer(truck, 0, 8000);
  w.root("Wall", {0, 2, 40});
  auto* wall = w.add<BoxCollider>(w.sceneRef->find("/Wall"));
  wall->size = {20, 4, 1};
  const Rigidbody& rb = *truck->get<Rigidbody>();
  float onTheRoad = 0;
  for (int i = 0; i < 200 && w.forwardKmh() < 25; ++i) {
    w.holdSpeed(30);
    onTheRoad = std::max(onTheRoad, w.physics->impactSpeed(rb));
  }
  EXPECT_LT(onTheRoad, 1.0f) << "accelerating with the trailer";
  float atTheWall = 0;
  w.vertical = 1;
  for (int i = 0; i < 300 && atTheWall < 1.5f; ++i) {
    w.step();
    atTheWall = std::max(atTheWall, w.physics->impactSpeed(rb));
  }
  EXPECT_GE(atTheWall, 1.5f) << "the wall stops the truck";
}

}  // namespace
}  // namespace nh::bullettest
