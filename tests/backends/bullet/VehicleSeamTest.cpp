#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "platform/backend/VehicleDefinition.h"

namespace nh {
namespace {

using bullettest::World;

// A truck's body and boxes with no kit on it: its wheels come only through the world's calls.
SceneObject* bareTruck(World& w, int model) {
  const TruckModel& m = TruckModel::at(model);
  SceneObject* t = w.root("Bare", {0, TruckModel::kRideHeight, 0});
  auto* rb = w.add<Rigidbody>(t);
  rb->mass = m.mass;
  rb->centerOfMass = m.centerOfMass;
  auto* cab = w.add<BoxCollider>(t);
  cab->center = m.cabCenter;
  cab->size = m.cabSize;
  auto* frame = w.add<BoxCollider>(t);
  frame->center = m.frameCenter;
  frame->size = m.frameSize;
  return t;
}

// The drive set through the id moves the body, the brake stops it, and the telemetry reads back
// what the wheels did; nothing is measured before the first step.
TEST(VehicleSeam, AVehicleMadeByIdDrivesBrakesAndReportsWithNoKit) {
  World w;
  w.ground();
  SceneObject* t = bareTruck(w, 0);
  const VehicleId id =
      w.physics->createVehicle(*t->get<Rigidbody>(), TruckModel::at(0).vehicle(), nullptr);
  ASSERT_TRUE(id);
  EXPECT_FALSE(w.physics->vehicleTelemetry(id).has_value());
  VehicleDrive go;
  go.engineForce = 20000;  // newtons
  go.rolling = TruckModel::kRollingResistance;
  for (int i = 0; i < 150; ++i) {  // 3 s
    ASSERT_TRUE(w.physics->setDrive(id, go));
    w.step();
  }
  ASSERT_TRUE(w.physics->vehicleTelemetry(id).has_value());
  const VehicleTelemetry moving = *w.physics->vehicleTelemetry(id);
  EXPECT_EQ(moving.groundedWheels, 4);
  EXPECT_GT(moving.forwardSpeed, 3);  // m/s
  EXPECT_GT(t->position().z, 4);      // metres along the nose
  EXPECT_EQ(w.physics->groundedWheels(*t), 4);
  VehicleDrive stop;
  stop.brake = 1;
  w.physics->setDrive(id, stop);  // held from here on
  w.run(4);
  EXPECT_LT(std::fabs(w.physics->vehicleTelemetry(id)->forwardSpeed), 0.1f);
  // Gone, the wheels go with it: the truck drops onto its frame.
  EXPECT_TRUE(w.physics->destroyVehicle(id));
  w.run(1);
  EXPECT_EQ(w.physics->vehicleCount(), 0u);
  EXPECT_EQ(w.physics->groundedWheels(*t), -1);
  EXPECT_LT(t->position().y, TruckModel::kRideHeight - 0.1f);
}

// The kit's truck gets its vehicle from the model it drives, and the vehicle ends with the kit.
TEST(VehicleSeam, TheKitsVehicleFollowsItsModelAndEndsWithIt) {
  World w;
  w.ground();
  SceneObject* t = w.truck(3);  // the model is set after the kit woke on model 0
  w.run(0.5);
  const VehicleId id = w.controller->vehicle();
  ASSERT_TRUE(id);
  ASSERT_TRUE(w.physics->vehicleDrive(id).has_value());
  EXPECT_EQ(w.physics->vehicleDrive(id)->rolling, TruckModel::kRollingResistance);
  EXPECT_EQ(w.controller->telemetry().groundedWheels, 4);
  // Resting at the ride height of model 3's wheels, not model 0's.
  EXPECT_NEAR(t->position().y, TruckModel::kRideHeight, 0.01f);
  EXPECT_EQ(w.physics->vehicleCount(), 1u);
  t->destroy();
  w.step();
  EXPECT_FALSE(w.physics->vehicleTelemetry(id).has_value());
  EXPECT_FALSE(w.physics->setDrive(id, {}));
  EXPECT_EQ(w.physics->vehicleCount(), 0u);
}

}  // namespace
}  // namespace nh
