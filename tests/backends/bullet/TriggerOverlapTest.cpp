#include <string>
#include <vector>

#include "backends/bullet/WorldFixture.h"

namespace nh::bullettest {
namespace {

// "/Volume Truck0" for each overlap of the last step, in the world's order.
std::vector<std::string> overlaps(const BulletPhysics& p) {
  std::vector<std::string> out;
  for (const auto& o : p.overlaps()) {
    out.push_back(o.volume->object()->path() + " " + o.other->object()->name());
  }
  return out;
}
using Lines = std::vector<std::string>;

class TriggerOverlap : public ::testing::Test {
 protected:
  TriggerOverlap() {
    w.ground();
    truck = w.truck(0);
  }
  // A volume `depth` metres deep across the road `ahead` metres in front of the truck.
  SceneObject* volume(const std::string& name, float ahead, float depth = 2) {
    SceneObject* v = w.root(name, {0, 1.5f, ahead});
    auto* box = w.add<BoxCollider>(v);
    box->isTrigger = true;
    box->size = {8, 3, depth};
    return v;
  }
  World w;
  SceneObject* truck = nullptr;
};

TEST_F(TriggerOverlap, ADrivingTruckOverlapsAVolumeForOneUnbrokenStretch) {
  volume("Gate", 20);
  w.vertical = 1;
  std::vector<bool> in;
  for (int i = 0; i < 600; ++i) {
    w.step();
    in.push_back(!w.physics->overlaps().empty());
  }
  const auto first = std::find(in.begin(), in.end(), true);
  const auto after = std::find(first, in.end(), false);
  ASSERT_NE(first, in.end());
  EXPECT_GT(after - first, 5);                            // every step while inside
  EXPECT_EQ(std::find(after, in.end(), true), in.end());  // and never again
  EXPECT_EQ(w.engine->contactCount(), 0u);                // the engine saw the exit too
}

TEST_F(TriggerOverlap, OverlapsComeInSceneOrderOfTheVolumes) {
  // Both overlap the truck from the first step; the world built them in the opposite order.
  volume("B", 0);
  volume("A", 1);
  w.step();
  EXPECT_EQ(overlaps(*w.physics), (Lines{"/B Truck0", "/A Truck0"}));
  EXPECT_EQ(w.engine->contactCount(), 2u);
}

TEST_F(TriggerOverlap, AColliderOnAChildReportsAsItsBodysObject) {
  SceneObject* mirror = w.engine->createObject("Mirror", truck);
  mirror->setLocalPosition({1.5f, 2, 3});
  w.add<BoxCollider>(mirror)->size = {0.3f, 0.3f, 0.3f};
  // A volume only the mirror reaches.
  SceneObject* v = w.root("Post", {1.5f, 2.5f, 3});
  auto* box = w.add<BoxCollider>(v);
  box->isTrigger = true;
  box->size = {0.4f, 0.4f, 0.4f};
  w.step();
  EXPECT_EQ(overlaps(*w.physics), (Lines{"/Post Truck0"}));
  ASSERT_EQ(w.physics->contacts(*mirror).size(), 1u);
}

TEST_F(TriggerOverlap, ATrailerTouchingAVolumeIsNotTheTruck) {
  w.trailer(truck, 0, 5000);
  volume("Behind", -8);  // reaches the trailer only
  w.step();
  EXPECT_EQ(overlaps(*w.physics), (Lines{"/Behind Trailer"}));
  EXPECT_TRUE(w.physics->contacts(*truck).empty());
}

TEST_F(TriggerOverlap, StaticGroundAndOtherVolumesAreNeverReported) {
  volume("Wide", 0, 40);
  volume("Other", 0);
  w.step();
  EXPECT_EQ(overlaps(*w.physics), (Lines{"/Wide Truck0", "/Other Truck0"}));
}

// Switching either side off ends the overlap (the engine sends no exit); switched on again
// inside, it overlaps anew.
TEST_F(TriggerOverlap, SwitchingASideOffEndsTheOverlapAndOnAgainBringsItBack) {
  struct Case {
    const char* what;
    std::function<void(SceneObject& volume, SceneObject& truck, bool on)> toggle;
  };
  const std::vector<Case> cases = {
      {"volume collider disabled",
       [](SceneObject& v, SceneObject&, bool on) { v.get<Collider>()->setEnabled(on); }},
      {"volume object deactivated", [](SceneObject& v, SceneObject&, bool on) { v.setActive(on); }},
      {"truck deactivated", [](SceneObject&, SceneObject& t, bool on) { t.setActive(on); }},
  };
  SceneObject* v = volume("Zone", 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.step();
    ASSERT_EQ(overlaps(*w.physics), (Lines{"/Zone Truck0"}));
    c.toggle(*v, *truck, false);
    w.step();
    EXPECT_EQ(overlaps(*w.physics), Lines{});
    EXPECT_EQ(w.engine->contactCount(), 0u);
    c.toggle(*v, *truck, true);
    w.step();
    EXPECT_EQ(overlaps(*w.physics), (Lines{"/Zone Truck0"}));
    EXPECT_EQ(w.engine->contactCount(), 1u);
  }
}

TEST_F(TriggerOverlap, ADestroyedVolumeIsForgotten) {
  SceneObject* v = volume("Zone", 0);
  w.step();
  ASSERT_EQ(w.physics->contacts(*truck).size(), 1u);
  v->destroy();
  w.step();
  EXPECT_TRUE(w.physics->contacts(*truck).empty());
  EXPECT_EQ(overlaps(*w.physics), Lines{});
}

}  // namespace
}  // namespace nh::bullettest
