// What the driver's pedal asks of the wheels: analog from a light touch on, reverse once stopped,
// and nothing from a stopped engine but the brakes.

#include "platform/EngineFixture.h"
#include "platform/kits/TruckModel.h"
#include "platform/kits/VehicleController.h"

namespace nh::enginetest {
namespace {

class VehicleControllerTest : public EngineFixture {
 protected:
  void SetUp() override {
    run(R"({"objects": [{"name": "Truck", "components": [{"type": "Rigidbody"},
          {"type": "VehicleController", "model": 2}]}]})");
  }
  VehicleController& truck() { return *at("/Truck").get<VehicleController>(); }
};

TEST_F(VehicleControllerTest, ThePedalDrivesFromALightTouchAndAStoppedEngineOnlyBrakes) {
  struct Row {
    const char* what;
    bool running;
    float speed;  // m/s forward
    float pedal;  // the "Vertical" axis
    float force;  // of the model's full drive (+) or reverse (-) force at that speed
    float brake;  // 0..1
  };
  const Row rows[] = {
      {"a half-pressed pedal drives at half force", true, 0, 0.5f, 0.5f, 0},
      {"a light touch drives", true, 5, 0.2f, 0.2f, 0},
      {"half the brake pedal at rest reverses", true, 0, -0.5f, -0.5f, 0},
      {"half the brake pedal while moving brakes", true, 10, -0.5f, 0, 0.5f},
      {"a resting stick's drift holds the truck at rest", true, 0, 0.02f, 0, 1},
      {"engine stopped: no drive at rest", false, 0, 1, 0, 0},
      {"engine stopped: no reverse at rest", false, 0, -1, 0, 0},
      {"engine stopped: no drive while rolling", false, 10, 1, 0, 0},
      {"engine stopped: the brakes still work", false, 10, -1, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    restart();
    SetUp();
    if (!row.running) truck().stopEngine();
    truck().setTelemetry({row.speed, 4});
    const TruckModel& m = truck().truckModel();
    const VehicleDrive d = truck().driveFor(row.pedal, 0, 0);
    EXPECT_FLOAT_EQ(d.engineForce, row.force * (row.force >= 0 ? m.driveForce(row.speed)
                                                               : m.reverseForce(row.speed)));
    EXPECT_FLOAT_EQ(d.brake, row.brake);
  }
}

}  // namespace
}  // namespace nh::enginetest
