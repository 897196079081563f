// The lesson cutscene of school level index 2: a correct and a wrong manoeuvre, then the lesson.
#include "MissionFixture.h"
#include "missions/L3Cutscenee.h"

namespace nh {
namespace {

class L3CutsceneeTest : public MissionFixture {};

TEST_F(L3CutsceneeTest, CutsceneRunsItsCourseAndEndsInTheLesson) {
  rebuild(0, 2);
  SceneObject* root = game->m3_CutScenes[2];
  // The root is switched off before the component is added, so the cutscene cannot begin until its
  // fields are set and the root is activated below.
  root->setActive(false);
  SceneObject* redline = engine->createObject("Redline", root);
  SceneObject* correct = engine->createObject("Correct", root);
  SceneObject* wrong = engine->createObject("Wrong", root);
  // All three pictures start hidden, so a later check that one is on can pass only if the cutscene
  // showed it.
  for (SceneObject* o : {redline, correct, wrong}) o->setActive(false);
  auto* cut = add<L3Cutscenee>(root, "L3Cutscenee");
  cut->game = game;
  cut->redline = redline;
  cut->correct = correct;
  cut->wrong = wrong;
  truck->setActive(false);  // the lesson's start activates the truck

  root->setActive(true);
  engine->runFrame();
  const double t0 = now() - 1.0 / 60;  // it started in that frame
  // The rig is off while the cutscene runs, which gives the last step its meaning: at 19.5 s the
  // lesson must have switched it on, along with the truck hidden above.
  EXPECT_FALSE(on(game->brexcam));
  expectCourse(
      t0, {
              {1, "correct manoeuvre", [&] { return on(correct); }},
              {5, "praise",
               [&] { return on(game->addition) && !on(correct) && plays("good_Job") == 1; }},
              {9, "wrong manoeuvre", [&] { return on(redline) && on(wrong); }},
              {9.5, "penalty", [&] { return on(game->deeduction) && on(game->redlinee); }},
              {13.5, "wrong picture off", [&] { return !on(wrong); }},
              {14.5, "praise again", [&] { return !on(game->redlinee) && plays("good_Job") == 1; }},
              {16.5, "overlay", [&] { return on(panel(0)); }},
              {19.5, "lesson begins",
               [&] { return !root->activeSelf() && on(game->brexcam) && on(truck); }},
          });
}

}  // namespace
}  // namespace nh
