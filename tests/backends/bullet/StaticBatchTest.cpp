#include <string>
#include <vector>

#include "backends/bullet/WorldFixture.h"
#include "platform/components/SphereCollider.h"

namespace nh::bullettest {
namespace {

SceneObject* ball(World& w, Vec3 at) {
  SceneObject* b = w.root("Ball", at);
  w.add<Rigidbody>(b)->mass = 10;
  w.add<SphereCollider>(b)->radius = 0.5f;
  return b;
}

// A pad 4 m square whose top is at y = 0.
SceneObject* pad(World& w, const std::string& name, float x) {
  SceneObject* p = w.root(name, {x, -1, 0});
  w.add<BoxCollider>(p)->size = {4, 2, 4};
  return p;
}

// Pads far apart and side by side across the edge of two squares of ground: each holds the ball
// dropped on it; a pad switched off or destroyed lets its ball fall while the others hold theirs,
// and a pad switched on again holds a new ball.
TEST(StaticBatch, EachPadHoldsItsBallUntilItIsSwitchedOffOrDestroyed) {
  World w;
  const std::vector<float> xs = {-450, -3, 3, 450};
  std::vector<SceneObject*> pads, balls;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    pads.push_back(pad(w, "Pad" + std::to_string(i), xs[i]));
    balls.push_back(ball(w, {xs[i], 2, 0}));
  }
  w.run(2);
  for (SceneObject* b : balls) EXPECT_NEAR(b->position().y, 0.5f, 0.06f) << b->path();

  pads[2]->setActive(false);
  pads[0]->destroy();
  w.run(1);
  EXPECT_LT(balls[0]->position().y, -1);
  EXPECT_NEAR(balls[1]->position().y, 0.5f, 0.06f);
  EXPECT_LT(balls[2]->position().y, -1);
  EXPECT_NEAR(balls[3]->position().y, 0.5f, 0.06f);

  pads[2]->setActive(true);
  SceneObject* again = ball(w, {3, 2, 0});
  w.run(2);
  EXPECT_NEAR(again->position().y, 0.5f, 0.06f);
  EXPECT_NEAR(balls[1]->position().y, 0.5f, 0.06f);
}

// A cast names the wall it meets, among walls on the same square of ground, also after others
// added before it were taken away.
TEST(StaticBatch, ACastNamesTheWallItMeetsAfterOthersWentAway) {
  World w;
  std::vector<SceneObject*> walls;
  for (int i = 0; i < 5; ++i) {
    SceneObject* o = w.root("Wall" + std::to_string(i), {10.0f * static_cast<float>(i), 100, 0});
    w.add<BoxCollider>(o)->size = {2, 6, 2};
    walls.push_back(o);
  }
  auto hitAt = [&](int i) -> const Collider* {
    const float x = 10.0f * static_cast<float>(i);
    const auto hit = w.physics->castStatic({x, 100, -10}, {x, 100, 10}, 0.5f);
    return hit ? hit->collider : nullptr;
  };
  w.step();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(hitAt(i), walls[i]->get<Collider>()) << i;
  walls[0]->setActive(false);
  walls[2]->destroy();
  w.step();
  EXPECT_EQ(hitAt(0), nullptr);
  EXPECT_EQ(hitAt(2), nullptr);
  for (int i : {1, 3, 4}) EXPECT_EQ(hitAt(i), walls[i]->get<Collider>()) << i;
}

// The ground of an ended scene holds nothing; that of the scene after it does.
TEST(StaticBatch, TheGroundOfAnEndedSceneIsGone) {
  World w;
  pad(w, "Old", 0);
  w.step();
  auto next = w.engine->makeScene("Next");
  w.sceneRef = next.get();
  w.engine->runScene(std::move(next));
  SceneObject* falls = ball(w, {0, 2, 0});
  pad(w, "New", 20);
  SceneObject* holds = ball(w, {20, 2, 0});
  w.run(2);
  EXPECT_LT(falls->position().y, -1);
  EXPECT_NEAR(holds->position().y, 0.5f, 0.06f);
}

}  // namespace
}  // namespace nh::bullettest
