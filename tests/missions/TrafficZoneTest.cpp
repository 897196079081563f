// The traffic hold zone: traffic cars freeze and walkers stop their path while they touch it.
#include "MissionFixture.h"

namespace nh {
namespace {

class TrafficZoneTest : public MissionFixture {
 protected:
  SceneObject& holdZone() {
    SceneObject& z = volume("Untagged", "Hold");
    add<Behaviour>(&z, "traffic");
    return z;
  }
};

TEST_F(TrafficZoneTest, CarsFreezeAndWalkersStopWhileInside) {
  SceneObject& z = holdZone();
  SceneObject* lane = engine->createObject("Lane");
  Rigidbody* laneBody = add<Rigidbody>(lane, "Rigidbody");
  SceneObject* car = engine->createObject("Car", lane);  // its body is the lane's
  car->setTag("Car");
  add<BoxCollider>(car, "BoxCollider");
  SceneObject& w = walker();

  engine->triggerEnter(z, *car);
  engine->triggerEnter(z, w);
  EXPECT_TRUE(laneBody->isKinematic);
  EXPECT_FALSE(enabled<WaypointFollower>(&w));
  EXPECT_TRUE(enabled<Animator>(w.child(0)));  // only the path stops
  engine->triggerExit(z, *car);
  engine->triggerExit(z, w);
  EXPECT_FALSE(laneBody->isKinematic);
  EXPECT_TRUE(enabled<WaypointFollower>(&w));
}

TEST_F(TrafficZoneTest, OtherCollidersAreLeftAlone) {
  SceneObject& z = holdZone();
  SceneObject& w = walker();
  w.setTag("okay1");  // a tag differing only in case
  engine->triggerEnter(z, w);
  EXPECT_TRUE(enabled<WaypointFollower>(&w));
  engine->triggerEnter(z, *truck);  // the truck is neither a car nor a walker
  EXPECT_FALSE(body->isKinematic);
}

}  // namespace
}  // namespace nh
