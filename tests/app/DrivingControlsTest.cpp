#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "GameFixture.h"
#include "app/Console.h"
#include "app/DrivingControls.h"
#include "app/SessionRecorder.h"
#include "frontend/Garage.h"
#include "missions/GameManager.h"
#include "parking/GameManagerParking.h"
#include "platform/components/AudioSource.h"
#include "platform/kits/ChaseCamera.h"
#include "platform/kits/VehicleController.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

using ::testing::ElementsAre;

class DrivingControlsTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    controls_ = std::make_unique<DrivingControls>(*engine, &recorder);
  }
  // Runs the scene until its driving controls show (at most `seconds`).
  bool untilDriving(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (controls_->active()) return true;
      engine->runFrame();
    }
    return controls_->active();
  }
  std::vector<std::string> recorded() {
    std::vector<std::string> lines;
    std::istringstream in(script.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    script.str("");
    return lines;
  }
  Indicator indicator() { return selectedTruck(*engine)->get<VehicleController>()->indicator(); }

  std::ostringstream script;
  SessionRecorder recorder{script};
  std::unique_ptr<DrivingControls> controls_;
};

TEST_F(DrivingControlsTest, AMissionDriveTakesTheDrivingActionsAndNothingElseDoes) {
  prefs().setInt(keys::Modes, keys::kModeOffroad);
  Garage::_index = 0;
  load("scene_night");
  GameManager& game = *behaviour<GameManager>();
  // The loading panel shows: no horn, no indicator.
  EXPECT_FALSE(controls_->active());
  controls_->apply(InputAction::Horn, true);
  controls_->apply(InputAction::IndicatorLeft, true);
  EXPECT_FALSE(game.HornTruck->isPlaying());
  EXPECT_TRUE(recorded().empty());
  controls_->apply(InputAction::Horn, false);

  ASSERT_TRUE(untilDriving(30));
  controls_->apply(InputAction::Horn, true);
  EXPECT_TRUE(game.HornTruck->isPlaying());
  controls_->apply(InputAction::Horn, false);
  EXPECT_FALSE(game.HornTruck->isPlaying());

  // Indicators: a press lights one, the same press again puts it out; hazards light both.
  controls_->apply(InputAction::IndicatorLeft, true);
  EXPECT_EQ(indicator(), Indicator::Left);
  controls_->apply(InputAction::IndicatorRight, true);
  EXPECT_EQ(indicator(), Indicator::Right);
  controls_->apply(InputAction::IndicatorRight, true);
  EXPECT_EQ(indicator(), Indicator::Off);
  controls_->apply(InputAction::Hazards, true);
  EXPECT_EQ(indicator(), Indicator::Both);

  // Music: whichever of the two music buttons shows.
  controls_->apply(InputAction::Music, true);
  EXPECT_EQ(prefs().getInt(keys::Tmusic), keys::kTmusicOff);
  controls_->apply(InputAction::Music, true);
  EXPECT_EQ(prefs().getInt(keys::Tmusic), keys::kTmusicOn);

  // The window's own keys are not the game's.
  EXPECT_FALSE(controls_->apply(InputAction::Fullscreen, true));
  EXPECT_FALSE(controls_->apply(InputAction::Screenshot, true));

  // Escape pauses through the scene's pause; on the pause panel it is that panel's back.
  EXPECT_TRUE(controls_->apply(InputAction::Pause, true));
  EXPECT_TRUE(game.Panels_[GameManager::kPausePanel]->activeInHierarchy());
  EXPECT_FALSE(controls_->active());
  EXPECT_FALSE(controls_->apply(InputAction::Pause, true));

  EXPECT_THAT(
      recorded(),
      ElementsAre("press /Canvas/DrivingControls/HornButton",
                  "release /Canvas/DrivingControls/HornButton", "set indicator left",
                  "set indicator right", "set indicator off", "set indicator both",
                  "click /Canvas/DrivingControls/MusicOnButton",
                  "click /Canvas/DrivingControls/MusicOffButton", "call GameManager Puasegame"));
}

// R (or its touch button) puts the rig back on the route during a drive only, and the recording
// says `recover`, which the console's word replays to the very same place.
TEST_F(DrivingControlsTest, RecoverActsInADriveOnlyAndIsRecordedForTheReplay) {
  prefs().setInt(keys::Modes, keys::kModeOffroad);
  Garage::_index = 0;
  load("scene_night");
  SceneObject& truck = *selectedTruck(*engine);
  const Vec3 loaded = truck.position();
  controls_->apply(InputAction::Recover, true);  // under the loading panel: nothing
  EXPECT_EQ(truck.position(), loaded);
  ASSERT_TRUE(untilDriving(30));
  const Vec3 spawn = truck.position();
  const Vec3 stuck = spawn + Vec3{30, 1, 25};  // off the track, among the trees
  truck.setPosition(stuck);
  controls_->apply(InputAction::Recover, true);
  controls_->apply(InputAction::Recover, false);
  const Vec3 back = truck.position();
  EXPECT_LT(Vec3::distance(back, spawn), 25) << "on the stage's route, by its start";
  EXPECT_THAT(recorded(), ElementsAre("recover"));

  truck.setPosition(stuck);
  Console console(*engine, engine->adNetwork());
  std::ostringstream out;
  ASSERT_TRUE(console.execute("recover", out)) << out.str();
  EXPECT_EQ(truck.position(), back) << "the replay puts it at the same place";

  controls_->apply(InputAction::Pause, true);
  truck.setPosition(stuck);
  controls_->apply(InputAction::Recover, true);  // the pause panel covers the controls
  EXPECT_EQ(truck.position(), stuck);
  EXPECT_THAT(recorded(), ElementsAre("call GameManager Puasegame"));
}

// The camera key steps the chase camera rig through its views while a drive runs, round to the
// chase view again, and only on the press; before the drive it leaves the view alone. The
// session records nothing for it: the game's state is the same from every view.
TEST_F(DrivingControlsTest, TheCameraKeyCyclesTheViewsDuringADrive) {
  load("scenenightParking");
  ChaseCamera& rig = *behaviour<GameManagerParking>()->brexcam->get<ChaseCamera>();
  controls_->apply(InputAction::CameraView, true);
  EXPECT_EQ(rig.view, ChaseCamera::View::Chase) << "not driving yet";
  ASSERT_TRUE(untilDriving(30));
  std::vector<ChaseCamera::View> seen;
  for (int i = 0; i < ChaseCamera::kViewCount; ++i) {
    controls_->apply(InputAction::CameraView, true);
    controls_->apply(InputAction::CameraView, false);
    seen.push_back(rig.view);
  }
  EXPECT_THAT(
      seen, ElementsAre(ChaseCamera::View::High, ChaseCamera::View::Cab, ChaseCamera::View::Chase));
  EXPECT_TRUE(recorded().empty());
}

TEST_F(DrivingControlsTest, LosingFocusPausesAParkingDriveOnly) {
  load("scenenightParking");
  GameManagerParking& park = *behaviour<GameManagerParking>();
  controls_->pauseForFocusLoss();  // not driving yet: nothing
  EXPECT_EQ(engine->time().timeScale, 1);
  ASSERT_TRUE(untilDriving(30));
  controls_->apply(InputAction::Horn, true);
  EXPECT_TRUE(park.HornTruckPark->isPlaying());
  // Focus goes while the horn is held: the window releases it, then the drive pauses.
  controls_->apply(InputAction::Horn, false);
  controls_->pauseForFocusLoss();
  EXPECT_FALSE(park.HornTruckPark->isPlaying());
  EXPECT_FALSE(controls_->active());  // the wait overlay covers the controls at once
  advance(6.1);                       // the pause panel comes 6 s later
  EXPECT_TRUE(park.Panels[GameManagerParking::kPausePanel]->activeInHierarchy());
  EXPECT_EQ(engine->time().timeScale, 0);  // the parking pause freezes the game
  EXPECT_THAT(recorded(),
              ElementsAre("press /Canvas/ParkingUI/Horn", "release /Canvas/ParkingUI/Horn",
                          "call GameManagerParking Puasegame"));
}

}  // namespace
}  // namespace nh
