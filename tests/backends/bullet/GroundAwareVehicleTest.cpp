#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "backends/bullet/WorldFixture.h"

namespace nh::bullettest {
namespace {

// The parking lift's rise: 8 m in 4 s, eased in and out (3 m/s at its fastest), after the
// rig has settled on the platform.
constexpr float kLiftHeight = 8;    // metres
constexpr double kLiftSeconds = 4;  // of rising

float eased(double t) {
  const double u = std::clamp(t / kLiftSeconds, 0.0, 1.0);
  return static_cast<float>(u * u * (3 - 2 * u)) * kLiftHeight;
}

struct Ride {
  int leastWheels = 99;    // fewest wheels on the platform at any step of the ride
  float worstDrift = 0;    // metres: largest change of the body's height over the deck
  float settledDrift = 0;  // metres, once the platform has stopped for 1 s
};

// A body on wheels, on a kinematic platform of the lift's size, is carried up the lift's rise.
// Its height above the deck should not change by more than its springs give under the lift's
// own acceleration.
Ride rideTheLift(World& w, SceneObject* body, SceneObject* platform, float deckTop) {
  w.run(1);
  const float rest = body->position().y - deckTop;
  Ride ride;
  auto measure = [&](float top) { return std::fabs(body->position().y - top - rest); };
  for (double t = World::kStep; t <= kLiftSeconds + 1e-9; t += World::kStep) {
    const float top = deckTop + eased(t);
    platform->setPosition({0, top - 0.25f, 0});
    w.step();
    ride.leastWheels = std::min(ride.leastWheels, w.physics->groundedWheels(*body));
    ride.worstDrift = std::max(ride.worstDrift, measure(top));
  }
  w.run(1);
  ride.settledDrift = measure(deckTop + kLiftHeight);
  return ride;
}

SceneObject* platform(World& w, Vec3 size) {
  SceneObject* lift = w.root("Lift", {0, -0.25f, 0});
  w.add<Rigidbody>(lift)->isKinematic = true;
  w.add<BoxCollider>(lift)->size = size;
  return lift;
}

// The springs measure the wheel against the deck under it, not against the world: riding up,
// a trailer on the trailer springs of the scenes (stiffness 30) keeps every wheel on the deck and
// does not bounce. Before, its dampers read the climb as springs opening and let go of the deck.
TEST(GroundAwareVehicle, ATrailerRidesTheRisingLiftOnAllItsWheels) {
  World w;
  w.ground();
  SceneObject* lift = platform(w, {6, 0.5f, 8});
  SceneObject* t = w.root("Trailer", {0, TruckModel::kRideHeight, 0});
  auto* rb = w.add<Rigidbody>(t);
  rb->mass = 5000;
  rb->centerOfMass = {0, 1.2f, 0};
  auto* box = w.add<BoxCollider>(t);  // floor 1.4 m over the deck: only the wheels touch it
  box->center = {0, 2.3f, 0};
  box->size = {2.5f, 2.8f, 3};
  auto* wheels = w.add<WheelSet>(t);
  wheels->wheels = {{-1, 0, 0.6f}, {1, 0, 0.6f}, {-1, 0, -0.6f}, {1, 0, -0.6f}};
  ASSERT_EQ(wheels->stiffness, 30);
  const Ride ride = rideTheLift(w, t, lift, 0);
  EXPECT_EQ(ride.leastWheels, 4);
  EXPECT_LT(ride.worstDrift, 0.12f) << "bounced on its springs";
  EXPECT_LT(ride.settledDrift, 0.02f);
}

// A truck's own wheels likewise, every truck of the table: rolling free on its springs alone,
// and held by the drag of 20 that the lift's volume sets. Drag brakes against the deck the wheels
// stand on: before, it braked the truck's climb too and the truck sank onto its frame.
TEST(GroundAwareVehicle, EveryTruckRidesTheRisingLiftOnAllItsWheels) {
  for (const float drag : {0.01f, 20.0f}) {
    for (int model = 0; model < static_cast<int>(TruckModel::all().size()); ++model) {
      SCOPED_TRACE("truck " + std::to_string(model) + ", drag " + std::to_string(drag));
      World w;
      w.ground();
      SceneObject* lift = platform(w, {6, 0.5f, 12});
      SceneObject* truck = w.truck(model);
      truck->get<Rigidbody>()->drag = drag;
      const Ride ride = rideTheLift(w, truck, lift, 0);
      EXPECT_EQ(ride.leastWheels, 4);
      EXPECT_LT(ride.worstDrift, 0.12f) << "bounced on its springs";
      EXPECT_LT(ride.settledDrift, 0.02f);
    }
  }
}

}  // namespace
}  // namespace nh::bullettest
