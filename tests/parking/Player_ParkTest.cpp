#include <string>
#include <vector>

#include "ParkingFixture.h"
#include "parking/Player_Park.h"
#include "platform/components/Animator.h"
#include "platform/components/Collider.h"
#include "platform/kits/VehicleController.h"

namespace nh {

class Player_ParkTest : public ParkingFixture {
 protected:
  // An extra trigger volume in the current level, with a marker as its child 0.
  SceneObject& addVolume(const std::string& name, const std::string& tag) {
    SceneObject* volume = engine->createObject(name, &at(levelPath()));
    auto* box =
        static_cast<BoxCollider*>(volume->addComponent(engine->registry().create("BoxCollider")));
    box->isTrigger = true;
    volume->setTag(tag);
    engine->createObject("Marker", volume)->setActive(false);
    return *volume;
  }
  Player_Park& park() const { return *truck().get<Player_Park>(); }
  int cash() { return prefs().getInt(keys::TotalCash); }
};

// A fail volume brakes hard and shows the failure picture at once; the failed panel follows
// 7.3 s after the entry.
TEST_F(Player_ParkTest, FailVolumeShowsTheFailedPanelAfterSevenPointThreeSeconds) {
  loadParking(1);
  advance(8);
  enter("FailVolumes/ParkedCar_A");
  EXPECT_EQ(drag(), 20);
  EXPECT_FALSE(uiShown());
  EXPECT_EQ(shownPanels(), kFailurePicture);
  advance(7.2);
  EXPECT_EQ(shownPanels(), kWait);
  advance(0.2);
  EXPECT_EQ(shownPanels(), kFailed);
  EXPECT_EQ(timeScale(), 0);
}

// The finish: brake, marker and engine stop at once, then camera, panel, interstitial and reward
// at 0.5, 4.5, 7.5 and 9.5 s, and the complete panel 5 s after the reward.
TEST_F(Player_ParkTest, FinishRunsItsTimeline) {
  plantInterstitials();
  loadParking(0);
  advance(8);
  events();
  enter("Finish");
  EXPECT_EQ(drag(), 12);
  EXPECT_FALSE(uiShown());
  EXPECT_TRUE(active(levelPath() + "/Finish/ParkedSign"));
  EXPECT_EQ(events("stop-engine").size(), 1u);
  EXPECT_FALSE(truck().get<VehicleController>()->engineRunning());

  struct Moment {
    double after;
    bool chaseCamera, finishCamera, finishPanel;
    int interstitials;  // shown since the entry
    int cash;
    int panels;
    double scale;
    const char* note;
  } moments[] = {
      {0.4, true, false, false, 0, 0, 0, 1, "0.4 s: chase camera still on"},
      {0.2, false, true, false, 0, 0, 0, 1, "0.6 s: the finish camera took over"},
      {3.8, false, true, false, 0, 0, 0, 1, "4.4 s: no finish panel yet"},
      {0.2, false, true, true, 0, 0, kFinishPanel, 1, "4.6 s: finish panel"},
      {2.8, false, true, true, 0, 0, kFinishPanel, 1, "7.4 s: no interstitial yet"},
      {0.2, false, true, true, 1, 0, kFinishPanel, 1, "7.6 s: interstitial asked"},
      {1.8, false, true, true, 1, 0, kFinishPanel, 1, "9.4 s: not paid yet"},
      {0.2, false, true, true, 1, 500, kFinishPanel | kLoading, 1, "9.6 s: paid, loading"},
      {4.8, false, true, true, 1, 500, kFinishPanel | kLoading, 1, "14.4 s: still loading"},
      {0.2, false, true, true, 1, 500, kFinishPanel | kComplete, 0, "14.6 s: complete"},
  };
  int shown = 0;
  for (const auto& m : moments) {
    SCOPED_TRACE(m.note);
    advance(m.after);
    shown += interstitialsShown();
    EXPECT_EQ(active("/brexcam"), m.chaseCamera);
    EXPECT_EQ(active(truckPath() + "/FinishCamera"), m.finishCamera);
    EXPECT_EQ(shown, m.interstitials);
    EXPECT_EQ(cash(), m.cash);
    EXPECT_EQ(shownPanels(), m.panels);
    EXPECT_EQ(timeScale(), m.scale);
  }
  EXPECT_EQ(prefs().getInt(keys::numbered(keys::UnlockLevelparkingPrefix, 0)), keys::kFlagSet);
}

// The lift holds the truck with drag 20 for 5 s of game time, frozen time not counting.
TEST_F(Player_ParkTest, LiftHoldsTheTruckForFiveSecondsOfGameTime) {
  struct Case {
    const char* name;
    double frozen;  // seconds of real time with game time frozen right after the entry
  } cases[] = {
      {"time running", 0},
      {"ten frozen seconds do not count", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart(true);
    loadParking(2);
    advance(8);
    auto* liftAnimation = at(levelPath() + "/Lift/LiftPlatform").get<Animator>();
    ASSERT_FALSE(liftAnimation->enabled());
    enter("Lift/LiftPlatform/LiftUP");
    EXPECT_EQ(drag(), 20);
    EXPECT_TRUE(liftAnimation->enabled());
    if (c.frozen > 0) {
      engine->time().timeScale = 0;
      advance(c.frozen);
      engine->time().timeScale = 1;
    }
    advance(4.9);
    EXPECT_EQ(drag(), 20);
    advance(0.2);
    EXPECT_EQ(drag(), 0.01f);
  }
}

// The lift volume raises the platform with its volume to the upper deck, the level of the bay,
// within the 5 s it holds the truck; frozen game time holds the platform where it is.
TEST_F(Player_ParkTest, LiftRaisesThePlatformToTheDeckWithinTheHold) {
  loadParking(2);
  advance(8);
  SceneObject& platform = at(levelPath() + "/Lift/LiftPlatform");
  SceneObject& volume = at(levelPath() + "/Lift/LiftPlatform/LiftUP");
  const float ground = platform.position().y;
  const float deck = at(levelPath() + "/Finish").position().y;
  ASSERT_GT(deck - ground, 4) << "the bay is on the upper deck";
  advance(3);
  EXPECT_EQ(platform.position().y, ground) << "nothing moves before the truck drives on";

  enter("Lift/LiftPlatform/LiftUP");
  advance(0.4);
  EXPECT_EQ(platform.position().y, ground) << "the truck settles first";
  advance(2.1);  // half way through the rise
  const float halfWay = platform.position().y;
  EXPECT_NEAR(halfWay, (ground + deck) / 2, 0.01);
  engine->time().timeScale = 0;
  advance(10);
  EXPECT_EQ(platform.position().y, halfWay);
  engine->time().timeScale = 1;
  advance(2.4);  // 4.9 s of game time after the entry: still held
  EXPECT_EQ(drag(), 20);
  EXPECT_NEAR(platform.position().y, deck, 1e-4);
  EXPECT_NEAR(volume.position().y, deck, 1e-4) << "the volume rides with the platform";
  advance(10);
  EXPECT_EQ(drag(), 0.01f);
  EXPECT_NEAR(platform.position().y, deck, 1e-4) << "it stays up";
}

// Tags compare exactly: one that differs only in letter case does nothing at all.
TEST_F(Player_ParkTest, TagDifferingOnlyInCaseIsIgnored) {
  for (const char* tag : {"fail", "FINISH", "finish", "Liftup", "liftUP"}) {
    SCOPED_TRACE(tag);
    restart(true);
    loadParking(2);
    advance(8);
    SceneObject& volume = addVolume("Odd", tag);
    enterObject(volume);
    EXPECT_EQ(drag(), 0.01f);
    EXPECT_TRUE(uiShown());
    EXPECT_FALSE(volume.child(0)->activeSelf());
    EXPECT_EQ(park().runningSequences(), 0);
    EXPECT_FALSE(at(levelPath() + "/Lift/LiftPlatform").get<Animator>()->enabled());
    advance(20);
    EXPECT_EQ(shownPanels(), 0);
    EXPECT_EQ(cash(), 0);
  }
}

// A parking pays once per scene load: a second finish entry, into the same volume or another,
// does nothing; the replay and the next level pay again.
TEST_F(Player_ParkTest, EachSceneLoadPaysOnce) {
  struct Case {
    const char* name;
    bool otherVolume;
  } cases[] = {
      {"the same volume again", false},
      {"a second finish volume", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart(true);
    loadParking(0);
    advance(8);
    SceneObject& second = addVolume("SecondFinish", "Finish");
    enter("Finish");
    advance(3);
    if (c.otherVolume) {
      enterObject(second);
    } else {
      enter("Finish");
    }
    EXPECT_FALSE(second.child(0)->activeSelf());
    EXPECT_EQ(park().runningSequences(), 1);
    advance(15);
    EXPECT_EQ(cash(), 500);
    EXPECT_EQ(shownPanels(), kFinishPanel | kComplete);

    click("/Canvas/LevelComplete/Replay");
    advance(8);
    enter("Finish");
    advance(15);
    EXPECT_EQ(cash(), 1000) << "the replay pays again";

    click("/Canvas/LevelComplete/Next");
    advance(8);
    enter("Finish");
    advance(15);
    EXPECT_EQ(cash(), 1500) << "the next level pays";
    EXPECT_EQ(prefs().getInt(keys::numbered(keys::UnlockLevelparkingPrefix, 1)), keys::kFlagSet);
  }
}

// A fail after the finish still fails: the three checks are independent.
TEST_F(Player_ParkTest, FailAfterFinishStillShowsThePicture) {
  loadParking(0);
  advance(8);
  enter("Finish");
  enter("FailVolumes/Wall_End");
  EXPECT_EQ(drag(), 20);
  EXPECT_EQ(shownPanels(), kFailurePicture);
  EXPECT_EQ(park().runningSequences(), 2);
}

}  // namespace nh
