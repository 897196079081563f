// Checkpoints: passing one removes its marker and volume and shows the effect.
#include "MissionFixture.h"
#include "missions/Chakpoint.h"

namespace nh {
namespace {

class ChakpointTest : public MissionFixture {
 protected:
  // A checkpoint whose behaviour sits on its volume, inactive until the route reaches it.
  Chakpoint* checkpoint() {
    root_ = engine->createObject("Checkpoint");
    root_->setActive(false);
    SceneObject* outer = engine->createObject("Outer", root_);
    SceneObject* inner = engine->createObject("Inner", root_);
    SceneObject* effect = engine->createObject("Effect", root_);
    effect->setActive(false);
    SceneObject* trigger = engine->createObject("Trigger", root_);
    add<BoxCollider>(trigger, "BoxCollider")->isTrigger = true;
    auto* c = add<Chakpoint>(trigger, "Chakpoint");
    c->outer = outer;
    c->inner = inner;
    c->ectiveeffect = effect;
    c->triger = trigger;
    return c;
  }
  SceneObject* root_ = nullptr;
};

TEST_F(ChakpointTest, StartRunsGameTimeAgain) {
  Chakpoint* c = checkpoint();
  engine->time().timeScale = 0;
  root_->setActive(true);
  engine->runFrame();
  EXPECT_TRUE(c->started());
  EXPECT_EQ(engine->time().timeScale, 1);
}

TEST_F(ChakpointTest, TruckPassingRemovesMarkerAndVolumeAndShowsTheEffect) {
  Chakpoint* c = checkpoint();
  root_->setActive(true);
  engine->runFrame();
  SceneObject* outer = c->outer;
  SceneObject* inner = c->inner;
  SceneObject* effect = c->ectiveeffect;
  SceneObject* trigger = c->triger;
  SceneObject* car = &volume("Car", "Car");
  engine->triggerEnter(*trigger, *car);  // not the truck: nothing
  EXPECT_FALSE(outer->destroyed());
  engine->triggerEnter(*trigger, *truck);
  EXPECT_TRUE(outer->destroyed());
  EXPECT_TRUE(inner->destroyed());
  EXPECT_TRUE(trigger->destroyed());
  EXPECT_TRUE(effect->activeInHierarchy());
  advance(0.1);
  EXPECT_EQ(root_->childCount(), 1u);  // only the effect is left
}

}  // namespace
}  // namespace nh
