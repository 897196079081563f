// The clips of the real mission scene: the intro cameras move while their intro shows them, the
// finish camera circles the truck while it is shown, and the chase rig's engine-start animation
// jolts the driving camera and brings it back to rest.
#include "GameManagerFixture.h"
#include "platform/components/Animator.h"
#include "platform/components/CutscenePlayer.h"

namespace nh {
namespace {

class MissionClipsTest : public GameManagerFixture {
 protected:
  static bool on(const SceneObject* o) { return o && o->activeInHierarchy(); }
};

// Each city level's intro camera is where the scene puts it when the level is set up, then moves
// on while its intro shows it and is still shown just before its hand-over.
TEST_F(MissionClipsTest, IntroCamerasMoveWhileTheIntroShowsThem) {
  struct Case {
    int level;
    int asset;     // index into Assets; -1: child 0 of the level
    double until;  // seconds after the load when the hand-over takes the camera away
  } cases[] = {
      {0, 2, 44},    {1, 7, 26.8}, {1, 8, 22.8}, {2, 13, 33}, {3, 16, 15}, {4, 21, 15},
      {5, -1, 13.3}, {6, 28, 25},  {7, 29, 21},  {8, 32, 19}, {9, 35, 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " asset " << c.asset);
    restart(true);
    startCity(c.level);
    GameManager& g = gm();
    SceneObject* camera = c.asset < 0 ? g.Level[static_cast<std::size_t>(c.level)]->child(0)
                                      : g.Assets[static_cast<std::size_t>(c.asset)];
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->get<Animator>(), nullptr);
    const Vec3 authored = camera->position();
    advance(c.until - 0.1);
    ASSERT_TRUE(on(camera)) << "shown until its hand-over";
    const Vec3 late = camera->position();
    EXPECT_GT(distance(authored, late), 2) << "it moved while shown";
    EXPECT_GT(late.y, 2) << "and stayed above the street";
  }
}

// The finish camera takes over 2 s after the finish volume and circles the truck, facing it,
// until the complete panel.
TEST_F(MissionClipsTest, FinishCameraCirclesTheTruck) {
  startCity(3);
  advance(15.5);
  GameManager& g = gm();
  SceneObject& truck = *g.Player[0];
  SceneObject* finish = nullptr;
  engine->activeScene()->forEachObject([&](SceneObject& o) {
    if (!finish && o.compareTag("Finish") && o.activeInHierarchy()) finish = &o;
  });
  ASSERT_NE(finish, nullptr);
  engine->triggerEnter(*finish, truck);
  advance(2.1);
  SceneObject* camera = truck.child(0);
  ASSERT_TRUE(on(camera));
  const Vec3 first = camera->position();
  advance(9);
  const Vec3 last = camera->position();
  EXPECT_GT(distance(first, last), 5);
  for (Vec3 p : {first, last}) {
    SCOPED_TRACE(p);
    EXPECT_NEAR(distance(p, truck.position()), distance(first, truck.position()), 1.5)
        << "on a circle round the truck";
  }
  const Vec3 toTruck = (truck.position() + Vec3{0, 1.5f, 0} - last).normalized();
  EXPECT_GT(dot(camera->forward(), toTruck), 0.95f) << "facing the truck";
}

// The engine start jolts the driving camera ("jerk") and brings it back ("back") before the
// controller is disabled 2 s after the press; a camera at rest stays at rest until then.
TEST_F(MissionClipsTest, EngineStartJoltsTheDrivingCameraAndSettlesIt) {
  startSchool(0);
  advance(7.5);
  GameManager& g = gm();
  SceneObject& camera = *g.myCamera->object();
  const Vec3 rest = camera.localPosition();
  const Quat restTurn = camera.localRotation();
  ASSERT_TRUE(g.brexcam->get<Animator>()->enabled());
  advance(1);
  EXPECT_EQ(camera.localPosition(), rest);

  g.M3StartEngine();
  advance(0.1);
  EXPECT_GT(distance(camera.localPosition(), rest), 0.2) << "jolted";
  EXPECT_GT(angle(camera.localRotation(), restTurn), 1);
  advance(2.5);
  EXPECT_FALSE(g.brexcam->get<Animator>()->enabled());
  EXPECT_EQ(g.brexcam->get<Animator>()->stateName(), "Back");
  EXPECT_LT(distance(camera.localPosition(), rest), 1e-3) << "back at rest";
  EXPECT_LT(angle(camera.localRotation(), restTurn), 0.1);
}

// The refinery cutscene's player moves its camera while it plays.
TEST_F(MissionClipsTest, RefineryCutsceneMovesItsCamera) {
  startCity(4);
  advance(15.5);
  GameManager& g = gm();
  SceneObject* volume = nullptr;
  engine->activeScene()->forEachObject([&](SceneObject& o) {
    if (!volume && o.compareTag("oilrefinary") && o.activeInHierarchy()) volume = &o;
  });
  ASSERT_NE(volume, nullptr);
  engine->triggerEnter(*volume, *g.Player[0]);
  SceneObject* camera = g.director[0]->object();
  const Vec3 start = camera->position();
  advance(8);
  EXPECT_TRUE(g.director[0]->playing());
  EXPECT_GT(distance(start, camera->position()), 3);
}

// The warehouse door rolls up when its volume enables its controller, ahead of the truck, and
// stays up.
TEST_F(MissionClipsTest, WarehouseDoorOpensAtItsVolume) {
  startCity(6);
  advance(25.5);
  GameManager& g = gm();
  SceneObject& door = *g.Assets[27];
  const Vec3 shut = door.position();
  SceneObject* volume = nullptr;
  engine->activeScene()->forEachObject([&](SceneObject& o) {
    if (!volume && o.compareTag("L7_dooropen") && o.activeInHierarchy()) volume = &o;
  });
  ASSERT_NE(volume, nullptr);
  advance(5);
  EXPECT_EQ(door.position(), shut) << "shut until the truck comes";
  engine->triggerEnter(*volume, *g.Player[0]);
  advance(3);
  const Vec3 open = door.position();
  EXPECT_GT(open.y, shut.y + 3);
  advance(20);
  EXPECT_EQ(door.position(), open);
}

}  // namespace
}  // namespace nh
