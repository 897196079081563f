// A picture's description is made from the engine's state alone: the live drawables with their
// world placing, the shadows under bodies, the driven truck's lamps from its drive, and nothing
// of the 2D layer.
#include <gtest/gtest.h>

#include <string>

#include "platform/EngineFixture.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/VehicleKit.h"
#include "platform/render/FrameDescriber.h"
#include "platform/services/Device.h"

namespace nh::enginetest {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Cam", "position": [0, 5, -20], "components": [{"type": "Camera"}]},
  {"name": "Truck", "position": [0, 0, 10], "components": [{"type": "Rigidbody"},
    {"type": "VehicleController", "model": 2}, {"type": "MeshRenderer", "mesh": "truck_2"}]},
  {"name": "Crate", "position": [3, 0, 0], "scale": [2, 2, 2], "components": [
    {"type": "Rigidbody"}, {"type": "MeshRenderer", "mesh": "barrier"}]},
  {"name": "Cone", "components": [{"type": "MeshRenderer", "mesh": "traffic_cone"}]},
  {"name": "Hidden", "components": [{"type": "MeshRenderer", "mesh": "tree", "enabled": false}]},
  {"name": "Parked", "components": [{"type": "SpriteRenderer", "label": "PARKED",
    "billboard": true, "color": [0, 1, 0, 1]}]},
  {"name": "Bay", "components": [{"type": "SpriteRenderer"}]},
  {"name": "Trailer", "position": [0, 0, 0], "components": [{"type": "Rigidbody"},
    {"type": "ConfigurableJoint", "connectedBody": "/Truck"},
    {"type": "MeshRenderer", "mesh": "trailer_box"}]},
  {"name": "Canvas", "children": [{"name": "Button", "components": [{"type": "SpriteRenderer"}]}]}
]})";

class FrameDescriberTest : public EngineFixture {
 protected:
  const FrameDescription& describe() {
    engine->runFrame();
    return describer.describe(*engine, 1.0 / 60);
  }
  const DrawItem* item(const FrameDescription& f, const std::string& name) {
    for (const DrawItem& d : f.items) {
      if ((d.mesh && *d.mesh == name) || (d.label && *d.label == name)) return &d;
    }
    return nullptr;
  }
  FrameDescriber describer;
};

TEST_F(FrameDescriberTest, DescribesTheLiveDrawablesAndNotTheUi) {
  run(kScene);
  engine->device().setQualityLevel(1, true);
  const FrameDescription& f = describe();
  EXPECT_EQ(f.camera.position, (Vec3{0, 5, -20}));
  EXPECT_EQ(f.qualityLevel, 1);
  // Four meshes (the disabled tree is not live), two world sprites; the button is the UI's.
  ASSERT_EQ(f.items.size(), 6u);
  EXPECT_EQ(item(f, "tree"), nullptr);

  const DrawItem* crate = item(f, "barrier");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->kind, DrawItem::Kind::Mesh);
  EXPECT_EQ(crate->position, (Vec3{3, 0, 0}));
  EXPECT_EQ(crate->scale, (Vec3{2, 2, 2}));
  EXPECT_EQ(crate->source, &at("/Crate"));
  // Shadows: the truck's wide patch, a loose body's narrower one, none under a fixed cone.
  EXPECT_EQ(crate->shadow, (Vec3{3.5f, 1, 9}));
  EXPECT_EQ(item(f, "truck_2")->shadow, (Vec3{4, 1, 9}));
  EXPECT_EQ(item(f, "traffic_cone")->shadow, Vec3{});

  const DrawItem* sign = item(f, "PARKED");
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->kind, DrawItem::Kind::Sign);
  EXPECT_EQ(sign->color, (Vec3{0, 1, 0}));
  int plates = 0;
  for (const DrawItem& d : f.items) plates += d.kind == DrawItem::Kind::Sprite;
  EXPECT_EQ(plates, 1);

  // An item switched off leaves the next picture.
  at("/Cone").setActive(false);
  EXPECT_EQ(item(describe(), "traffic_cone"), nullptr);
}

TEST_F(FrameDescriberTest, TheDrivenTrucksLampsComeFromItsDrive) {
  run(kScene);
  VehicleController& vc = *at("/Truck").get<VehicleController>();
  vc.setTelemetry({10, 4});  // m/s forward
  engine->input().setAxis("Vertical", -0.5f);
  vc.physicsStep();
  const FrameDescription& f = describer.describe(*engine, 1.0 / 60);
  ASSERT_TRUE(f.driving);
  EXPECT_EQ(f.focus, at("/Truck").position());
  // The truck, and the trailer coupled behind it with the same brake lamps.
  ASSERT_EQ(f.vehicles.size(), 2u);
  EXPECT_TRUE(f.vehicles[0].headlights);
  EXPECT_FLOAT_EQ(f.vehicles[0].brake, 0.5f);
  EXPECT_EQ(item(f, "truck_2")->vehicle, 0);
  EXPECT_EQ(item(f, "trailer_box")->vehicle, 1);
  EXPECT_FLOAT_EQ(f.vehicles[1].brake, 0.5f);
  EXPECT_EQ(f.vehicles[1].position, at("/Trailer").position());
  EXPECT_EQ(item(f, "barrier")->vehicle, -1);

  // With the truck put away nothing is driven: no lamps, and the camera is the point of interest.
  at("/Truck").setActive(false);
  const FrameDescription& parked = describe();
  EXPECT_FALSE(parked.driving);
  EXPECT_TRUE(parked.vehicles.empty());
  EXPECT_EQ(parked.focus, parked.camera.position);
}

TEST_F(FrameDescriberTest, TheDrivenTrucksWheelsAndSignalsComeFromItsWay) {
  run(kScene);
  SceneObject& truck = at("/Truck");
  VehicleController& vc = *truck.get<VehicleController>();
  truck.setRotation(Quat::fromAxisAngle({0, 1, 0}, 90));  // heading +X
  vc.setIndicator(Indicator::Left);
  engine->input().setAxis("Horizontal", 1);
  vc.physicsStep();
  const VehicleLamps first = describer.describe(*engine, 0.1).vehicles.at(0);
  EXPECT_FLOAT_EQ(first.rolled, 0);
  EXPECT_GT(first.steering, 0) << "steered to the right";
  EXPECT_FLOAT_EQ(first.steering, vc.drive().steering);
  EXPECT_TRUE(first.indicatorLeft);
  EXPECT_FALSE(first.indicatorRight);
  EXPECT_FALSE(first.reversing);
  const VehicleLamps trailer = describer.last().vehicles.at(1);
  EXPECT_TRUE(trailer.indicatorLeft) << "the trailer blinks with the truck";
  EXPECT_FLOAT_EQ(trailer.steering, 0) << "a trailer's wheels do not steer";

  // 3 m ahead and 1 m aside: the wheels rolled 3 m; half a second on, the indicator is dark.
  truck.setPosition(truck.position() + Vec3{3, 0, 1});
  const VehicleLamps second = describer.describe(*engine, 0.5).vehicles.at(0);
  EXPECT_NEAR(second.rolled, 3, 1e-4f);
  EXPECT_FLOAT_EQ(describer.last().vehicles.at(1).rolled, 0) << "the trailer stood still";
  EXPECT_FALSE(second.indicatorLeft);
  truck.setPosition(truck.position() - Vec3{1, 0, 0});
  EXPECT_NEAR(describer.describe(*engine, 0.5).vehicles.at(0).rolled, 2, 1e-4f) << "backwards";
  // Put somewhere else (a restart), the wheels start afresh.
  truck.setPosition(truck.position() + Vec3{0, 0, 500});
  EXPECT_FLOAT_EQ(describer.describe(*engine, 0.1).vehicles.at(0).rolled, 0);

  // At rest with the brake pedal held the truck reverses: the reversing lamps light.
  vc.setTelemetry({0, 4});
  engine->input().setAxis("Vertical", -1);
  vc.physicsStep();
  EXPECT_TRUE(describer.describe(*engine, 0.1).vehicles.at(0).reversing);
}

}  // namespace
}  // namespace nh::enginetest
