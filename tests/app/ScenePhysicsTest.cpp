#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "backends/bullet/BulletPhysics.h"
#include "frontend/Garage.h"
#include "missions/GameManager.h"
#include "parking/GameManagerParking.h"
#include "platform/components/CapsuleCollider.h"
#include "platform/components/Collider.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/SphereCollider.h"
#include "platform/kits/TruckModel.h"
#include "platform/kits/VehicleController.h"

namespace nh {
namespace {

class ScenePhysics : public GameFixture {
 protected:
  BulletPhysics& world() { return dynamic_cast<BulletPhysics&>(engine->physics()); }
  // Puts `truck` at `spawn`, gives it a second, and tells whether it stands there on all wheels.
  ::testing::AssertionResult standsOnGround(SceneObject& truck, SceneObject& spawn) {
    truck.setActive(true);
    truck.placeAt(spawn);
    advance(1);
    const float off = Vec3::distance(truck.position(), spawn.position());
    const int wheels = world().groundedWheels(truck);
    truck.setActive(false);
    if (off < 0.01f && wheels == 4) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << spawn.path() << ": " << off << " m off, " << wheels << " wheels down";
  }
};

// Every truck of both driving scenes is the truck of its vehicle index in the truck table.
TEST_F(ScenePhysics, TrucksOfBothScenesAreTheirModelsOfTheTruckTable) {
  for (const char* scene : {"scene_night", "scenenightParking"}) {
    SCOPED_TRACE(scene);
    load(scene);
    std::vector<SceneObject*> trucks;
    if (auto* g = behaviour<GameManager>()) trucks = g->Player;
    if (auto* g = behaviour<GameManagerParking>()) trucks = g->Player;
    ASSERT_EQ(trucks.size(), TruckModel::all().size());
    for (std::size_t i = 0; i < trucks.size(); ++i) {
      SCOPED_TRACE(i);
      const TruckModel& m = TruckModel::at(static_cast<int>(i));
      ASSERT_NE(trucks[i]->get<VehicleController>(), nullptr);
      EXPECT_EQ(trucks[i]->get<VehicleController>()->model, static_cast<int>(i));
      EXPECT_EQ(trucks[i]->get<Rigidbody>()->mass, m.mass);
      EXPECT_EQ(trucks[i]->get<Rigidbody>()->centerOfMass, m.centerOfMass);
      const auto boxes = trucks[i]->getAll<BoxCollider>();
      ASSERT_EQ(boxes.size(), 2u);
      EXPECT_EQ(boxes[0]->center, m.cabCenter);
      EXPECT_EQ(boxes[0]->size, m.cabSize);
      EXPECT_EQ(boxes[1]->center, m.frameCenter);
      EXPECT_EQ(boxes[1]->size, m.frameSize);
    }
  }
}

// The table stands beside the garage's prices: the same prices, and a dearer truck is stronger
// and faster.
TEST_F(ScenePhysics, DearerTrucksOfTheGarageAreStrongerAndFaster) {
  load("Garage");
  auto* garage = behaviour<Garage>();
  ASSERT_NE(garage, nullptr);
  const auto trucks = TruckModel::all();
  ASSERT_EQ(garage->VehiclePrice.size(), trucks.size());
  for (std::size_t i = 0; i < trucks.size(); ++i) {
    EXPECT_EQ(garage->VehiclePrice[i], trucks[i].price) << i;
    if (i == 0) continue;
    EXPECT_GT(trucks[i].price, trucks[i - 1].price) << i;
    EXPECT_GT(trucks[i].enginePower, trucks[i - 1].enginePower) << i;
    EXPECT_GT(trucks[i].maxDriveForce, trucks[i - 1].maxDriveForce) << i;
    EXPECT_GT(trucks[i].topSpeedKmh, trucks[i - 1].topSpeedKmh) << i;
  }
}

// A truck at its top speed moves under a metre per step, so no volume at least a metre thick is
// skipped: every trigger volume of every scene is, both ways across (boxes) or through its middle
// (balls, capsules).
TEST_F(ScenePhysics, EveryTriggerVolumeOfEverySceneIsAtLeastAMetreThick) {
  EXPECT_LT(TruckModel::at(4).topSpeedKmh / 3.6f * 0.02f, 1.0f);
  int volumes = 0;
  for (const auto& entry : engine->scenes().buildList()) {
    SCOPED_TRACE(entry.name);
    load(entry.name);
    engine->activeScene()->forEachObject([&](SceneObject& o) {
      const Vec3 scale = o.worldScale();
      for (BoxCollider* box : o.getAll<BoxCollider>()) {
        if (!box->isTrigger) continue;
        ++volumes;
        EXPECT_GE(std::fabs(box->size.x * scale.x), 1) << o.path();
        EXPECT_GE(std::fabs(box->size.z * scale.z), 1) << o.path();
      }
      // Balls and upright capsules are as thick as they are wide, whatever way they are crossed.
      const float across = std::max(std::fabs(scale.x), std::fabs(scale.z));
      for (SphereCollider* ball : o.getAll<SphereCollider>()) {
        if (!ball->isTrigger) continue;
        ++volumes;
        EXPECT_GE(2 * ball->radius * std::max(across, std::fabs(scale.y)), 1) << o.path();
      }
      for (CapsuleCollider* capsule : o.getAll<CapsuleCollider>()) {
        if (!capsule->isTrigger) continue;
        ++volumes;
        EXPECT_GE(2 * capsule->radius * across, 1) << o.path();
      }
    });
  }
  EXPECT_GT(volumes, 100);
}

TEST_F(ScenePhysics, EverySpawnPointOfTheMissionSceneStandsOnGround) {
  load("scene_night");
  advance(10);  // past the level's own set-up and placements
  GameManager& g = *behaviour<GameManager>();
  SceneObject& truck = *g.Player[0];
  for (const auto* spawns : {&g.Pos, &g.Pos1, &g.Pos2}) {
    // The city's spawns stand on its streets, which go with the city that the off-road start
    // (the scene's mode here) switches off.
    g.city->setActive(spawns == &g.Pos);
    for (SceneObject* spawn : *spawns) EXPECT_TRUE(standsOnGround(truck, *spawn));
  }
}

TEST_F(ScenePhysics, EverySpawnPointOfTheParkingSceneStandsOnGround) {
  load("scenenightParking");
  GameManagerParking& g = *behaviour<GameManagerParking>();
  SceneObject& truck = *g.Player[0];
  for (SceneObject* spawn : g.Pos) {
    SceneObject* level = spawn->parent();
    level->setActive(true);
    EXPECT_TRUE(standsOnGround(truck, *spawn));
    level->setActive(false);
  }
}

}  // namespace
}  // namespace nh
