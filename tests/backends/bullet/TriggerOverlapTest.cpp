#include <string>
#include <vector>

#include "backends/bullet/WorldFixture.h"

namespace nh::bullettest {
namespace {

using Phase = BulletPhysics::TriggerEvent::Phase;

// "enter /Volume Truck0" lines of the last step.
std::vector<std::string> lines(const BulletPhysics& p) {
  std::vector<std::string> out;
  for (const auto& e : p.triggerEvents()) {
    const char* phase = e.phase == Phase::Enter  ? "enter "
                        : e.phase == Phase::Stay ? "stay "
                                                 : "exit ";
    out.push_back(phase + e.volume->object()->path() + " " + e.other->name());
  }
  return out;
}

class TriggerOverlap : public ::testing::Test {
 protected:
  TriggerOverlap() {
    w.ground();
    truck = w.truck(0);
  }
  // A 2 m deep volume across the road `ahead` metres in front of the truck.
  SceneObject* volume(const std::string& name, float ahead, float depth = 2) {
    SceneObject* v = w.root(name, {0, 1.5f, ahead});
    auto* box = w.add<BoxCollider>(v);
    box->isTrigger = true;
    box->size = {8, 3, depth};
    w.physics->track(*v);
    return v;
  }
  World w;
  SceneObject* truck = nullptr;
};

TEST_F(TriggerOverlap, DrivingThroughAVolumeEntersStaysAtEveryStepAndExits) {
  volume("Gate", 20);
  w.vertical = 1;
  std::vector<std::string> seen;
  int stays = 0;
  for (int i = 0; i < 600; ++i) {
    w.step();
    for (auto& l : lines(*w.physics)) {
      if (l.starts_with("stay")) {
        ++stays;
      } else {
        seen.push_back(l);
      }
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"enter /Gate Truck0", "exit /Gate Truck0"}));
  EXPECT_GT(stays, 5);
}

TEST_F(TriggerOverlap, EventsOfOneStepComeInSceneOrderOfTheVolumes) {
  // Made in the opposite order of the scene's: both overlap the truck from the first step.
  SceneObject* b = volume("B", 0);
  SceneObject* a = volume("A", 1);
  (void)a;
  (void)b;
  w.step();
  EXPECT_EQ(lines(*w.physics), (std::vector<std::string>{"enter /B Truck0", "enter /A Truck0"}));
  w.step();
  EXPECT_EQ(lines(*w.physics), (std::vector<std::string>{"stay /B Truck0", "stay /A Truck0"}));
}

TEST_F(TriggerOverlap, AColliderOnAChildReportsAsItsBodysObject) {
  SceneObject* mirror = w.engine->createObject("Mirror", truck);
  mirror->setLocalPosition({1.5f, 2, 3});
  w.add<BoxCollider>(mirror)->size = {0.3f, 0.3f, 0.3f};
  w.physics->track(*mirror);
  // A volume only the mirror reaches.
  SceneObject* v = w.root("Post", {1.5f, 2.5f, 3});
  auto* box = w.add<BoxCollider>(v);
  box->isTrigger = true;
  box->size = {0.4f, 0.4f, 0.4f};
  w.physics->track(*v);
  w.step();
  EXPECT_EQ(lines(*w.physics), (std::vector<std::string>{"enter /Post Truck0"}));
  ASSERT_EQ(w.physics->contacts(*mirror).size(), 1u);
}

TEST_F(TriggerOverlap, ATrailerTouchingAVolumeIsNotTheTruck) {
  w.trailer(truck, 0, 5000);
  volume("Behind", -8);  // reaches the trailer only
  w.step();
  EXPECT_EQ(lines(*w.physics), (std::vector<std::string>{"enter /Behind Trailer"}));
  EXPECT_TRUE(w.physics->contacts(*truck).empty());
}

TEST_F(TriggerOverlap, StaticGroundAndOtherVolumesAreNeverReported) {
  volume("Wide", 0, 40);
  volume("Other", 0);
  w.step();
  for (const auto& l : lines(*w.physics)) EXPECT_TRUE(l.ends_with("Truck0")) << l;
  EXPECT_EQ(w.physics->triggerEvents().size(), 2u);
}

// Switching either side off ends the overlap without an exit (the behaviour switched off gets no
// trigger steps anyway); switched on again inside, it enters anew.
TEST_F(TriggerOverlap, SwitchingASideOffEndsTheOverlapSilentlyAndOnAgainEntersAnew) {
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
    w.step();
    ASSERT_EQ(lines(*w.physics), (std::vector<std::string>{"stay /Zone Truck0"}));
    c.toggle(*v, *truck, false);
    for (const auto& comp : v->components()) w.physics->componentDeactivated(*comp);
    for (const auto& comp : truck->components()) w.physics->componentDeactivated(*comp);
    w.step();
    EXPECT_TRUE(lines(*w.physics).empty());
    c.toggle(*v, *truck, true);
    for (const auto& comp : v->components()) w.physics->componentActivated(*comp);
    for (const auto& comp : truck->components()) w.physics->componentActivated(*comp);
    w.step();
    EXPECT_EQ(lines(*w.physics), (std::vector<std::string>{"enter /Zone Truck0"}));
  }
}

TEST_F(TriggerOverlap, ADestroyedVolumeIsForgottenAtOnce) {
  SceneObject* v = volume("Zone", 0);
  w.step();
  ASSERT_EQ(w.physics->contacts(*truck).size(), 1u);
  for (const auto& comp : v->components()) w.physics->componentDestroyed(*comp);
  EXPECT_TRUE(w.physics->contacts(*truck).empty());
  w.step();
  EXPECT_TRUE(lines(*w.physics).empty());
}

}  // namespace
}  // namespace nh::bullettest
