// The driven truck's brake lights follow its brakes, not the pedal: the pedal below zero also
// reverses a stopped truck, and a truck at rest with no pedal is held by its brakes.

#include "platform/EngineFixture.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/VehicleKit.h"
#include "platform/render/BrakeLamps.h"

namespace nh::enginetest {
namespace {

class BrakeLampsTest : public EngineFixture {
 protected:
  void SetUp() override {
    run(R"({"objects": [{"name": "Truck", "components": [{"type": "Rigidbody"},
          {"type": "VehicleController", "model": 2}]}, {"name": "Parked"}]})");
  }
  VehicleController& truck() { return *at("/Truck").get<VehicleController>(); }
};

TEST_F(BrakeLampsTest, TheDrivenTrucksLampsFollowItsBrakeLevel) {
  struct Row {
    const char* what;
    float speed;  // m/s forward
    float pedal;  // the "Vertical" axis
    float glow;   // 0..1
  };
  const Row rows[] = {
      {"braking while rolling forward", 10, -1, 1},
      {"half the brake while rolling forward", 10, -0.5f, 0.5f},
      {"reversing under throttle", 0, -1, 0},
      {"reversing, already rolling backwards", -2, -1, 0},
      {"held at rest by the brake", 0, 0, 1},
      {"coasting", 10, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    restart();
    SetUp();
    VehicleController& vc = truck();
    ASSERT_EQ(engine->vehicles().current(), &vc);
    vc.setTelemetry({row.speed, 4});
    engine->input().setAxis("Vertical", row.pedal);
    vc.physicsStep();
    EXPECT_FLOAT_EQ(BrakeLamps::glow(&vc, *vc.object()), row.glow);
    // Only the driven truck shows its brakes.
    EXPECT_EQ(BrakeLamps::glow(&vc, at("/Parked")), 0);
    EXPECT_EQ(BrakeLamps::glow(nullptr, *vc.object()), 0);
  }
}

}  // namespace
}  // namespace nh::enginetest
