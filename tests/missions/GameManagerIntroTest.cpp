// City intros, the level-0 skip, the school lessons and the engine start: the timetables, checked
// just before and just after each instant (seconds after the scene load).
#include "GameManagerFixture.h"

namespace nh {

namespace {

using Probe = std::function<bool(GameManager&)>;

}  // namespace

// Adds shorthand probes to the fixture for what the intros show and hide. A probe holds only an
// index or a member pointer and looks its object up in the manager it is given, so one probe can
// be built before a scene load and reused after each restart.
class GameManagerIntro : public GameManagerFixture {
 protected:
  static Probe ui() { return field(&GameManager::ui); }
  // Reads whether the rig object is active. The fixture's chaseAnimator() reads the Animator on
  // the same object instead, and the two can differ: a school lesson loads with the animator
  // enabled while the rig stays inactive until 1 s.
  static Probe chaseRig() { return field(&GameManager::brexcam); }
  static Probe level(int i) { return element(&GameManager::Level, i); }
  static Probe overlay() { return panel(GameManager::kTransitionPanel); }
  // The probe is false both for a disabled Animator and for an object that is missing or has none.
  // Each row built on it therefore expects true on one side of its instant, so a wrong index fails
  // instead of passing as "disabled".
  static Probe animatorOf(std::function<SceneObject*(GameManager&)> pick) {
    return enabledOn<Animator>(std::move(pick));
  }
  // Follows child indices down from Assets[i]: {0, 0} is the first child of its first child, {1}
  // its second child. A null on the way stays null to the end, and enabledOn then reads it as
  // false.
  static std::function<SceneObject*(GameManager&)> childOfAsset(int i,
                                                                const std::vector<int>& path) {
    return [i, path](GameManager& g) {
      SceneObject* o = safe::at(g.Assets, i);
      for (int c : path) o = o ? o->child(static_cast<std::size_t>(c)) : nullptr;
      return o;
    };
  }
};

// One city level's expected intro. The rows may stand in any order because checkTimetable sorts
// them by time before stepping.
struct CityTimetable {
  int level;
  double handOverEnd;  // the last step: no sequence of the manager runs after it
  std::vector<GameManagerFixture::Instant> instants;
};

// Shared by every city level: the loading panel gives way to the level at the 8-s set-up.
std::vector<GameManagerFixture::Instant> citySetupInstants(int level) {
  using F = GameManagerFixture;
  // All three rows share the 8-s instant, so they are read together at 7.95 s and again at 8.05 s.
  // Only the level root depends on the argument.
  return {{8, "loading panel", F::panel(GameManager::kLoadingPanel), true, false},
          {8, "level root", F::element(&GameManager::Level, level), false, true},
          {8, "city traffic Assets[41]", F::asset(41), false, true}};
}

// Plays each intro untouched from load to hand-over, comparing the scene with the timetable on
// both sides of every instant.
TEST_F(GameManagerIntro, CityLevelsRunTheirIntroToTheHandOver) {
  using F = GameManagerFixture;
  // The qualified call is needed: a variable's name is already in scope in its own initializer, so
  // a plain ui() would mean the new variable and not the probe function.
  const Probe ui = GameManagerIntro::ui(), rig = chaseRig(), ov = overlay();
  // Camera and listener sit on the same object, Assets[4], but are probed apart because the intros
  // switch them separately: level 3 turns the camera off at 8 s and leaves the listener on, while
  // level 4 turns both off.
  const Probe cam = drivingCamera(), ear = drivingListener();
  // Instants of one level must lie at least 0.1 s (twice kEps) apart or be written as the same
  // number. Level 0's 45.5 and 45.7 are read at 45.45, 45.55, 45.65 and 45.75 s; closer ones would
  // overlap, and since time never steps back the later "before" would be read too late. A row with
  // equal before and after values states that nothing changes there.
  const std::vector<CityTimetable> cases = {
      // L0, the showroom, without a skip: overlay Assets[42] 8..44 s, controls 45.5 s
      {0,
       46.7,
       {{8, "showroom effects Assets[10]", F::asset(10), false, true},
        {8, "intro overlay Assets[42]", F::asset(42), false, true},
        {13, "showroom set animator", animatorOf(assetObj(3)), false, true},
        {21, "display truck path", enabledOn<WaypointFollower>(assetObj(0)), false, true},
        {21, "shutter animator", animatorOf(childOfAsset(3, {0, 0})), false, true},
        {21, "turntable animator", animatorOf(childOfAsset(3, {1})), true, false},
        {44, "intro overlay Assets[42]", F::asset(42), true, false},
        {44, "transition overlay", ov, false, true},
        {45.5, "controls", ui, false, true},
        {45.5, "showroom set Assets[3]", F::asset(3), true, false},
        {45.5, "display truck Assets[0]", F::asset(0), true, false},
        {45.5, "customers Assets[1]", F::asset(1), true, false},
        {45.7, "truck", F::truck(), false, true},
        {45.7, "trailer 0", F::trailer(0), false, true},
        {45.7, "showroom camera Assets[2]", F::asset(2), true, false},
        {45.7, "chase rig", rig, false, true},
        {46.7, "transition overlay", ov, true, false}}},
      // L1, the loading yard: controls at 27 s
      {1,
       30,
       {{5, "wait overlay (interstitial)", F::panel(GameManager::kWaitPanel), true, false},
        {8, "delivery marker Assets[9]", F::asset(9), false, true},
        {10, "yard gate animator", animatorOf(assetObj(5)), false, true},
        {14, "container close-up Assets[8]", F::asset(8), false, true},
        {22.8, "container close-up Assets[8]", F::asset(8), true, false},
        {22.8, "crane arm animator", animatorOf(childOfAsset(6, {1})), true, false},
        {25.8, "transition overlay", ov, false, true},
        {26.8, "crane Assets[6]", F::asset(6), true, false},
        {26.8, "yard gate Assets[5]", F::asset(5), true, false},
        {27, "controls", ui, false, true},
        {27, "truck", F::truck(), false, true},
        {27, "trailer 0", F::trailer(0), false, true},
        {27, "yard camera Assets[7]", F::asset(7), true, false},
        {27, "chase rig", rig, false, true},
        {30, "transition overlay", ov, true, false}}},
      // L2, the convoy: trailer 1 only, controls at 33 s
      {2,
       34,
       {{8, "convoy camera Assets[13]", F::asset(13), false, true},
        {8, "convoy Assets[14]", F::asset(14), false, true},
        {32, "transition overlay", ov, false, true},
        {33, "controls", ui, false, true},
        {33, "truck", F::truck(), false, true},
        {33, "trailer 1", F::trailer(1), false, true},
        {33, "trailer 0 stays away", F::trailer(0), false, false},
        {33, "chase rig", rig, false, true},
        {33, "convoy camera Assets[13]", F::asset(13), true, false},
        {34, "transition overlay", ov, true, false}}},
      // L3, the diner: only the camera of Assets[4] goes at the set-up; both come back at 15 s
      {3,
       15,
       {{8, "sign Assets[15]", F::asset(15), false, true},
        {8, "truck", F::truck(), false, true},
        {8, "trailer 0", F::trailer(0), false, true},
        {8, "chase rig", rig, false, true},
        {8, "driving camera", cam, true, false},
        {8, "driving listener stays", ear, true, true},
        {9, "intro title Assets[18]", F::asset(18), false, true},
        {15, "intro title Assets[18]", F::asset(18), true, false},
        {15, "diner camera Assets[16]", F::asset(16), true, false},
        {15, "controls", ui, false, true},
        {15, "driving camera", cam, false, true}}},
      // L4, the refinery run
      {4,
       15,
       {{8, "signals Assets[19]", F::asset(19), false, true},
        {8, "intro camera Assets[21]", F::asset(21), false, true},
        {8, "tanker queue Assets[36]", F::asset(36), false, true},
        {8, "truck", F::truck(), false, true},
        {8, "driving camera", cam, true, false},
        {8, "driving listener", ear, true, false},
        {9, "intro title Assets[20]", F::asset(20), false, true},
        {15, "intro title Assets[20]", F::asset(20), true, false},
        {15, "intro camera Assets[21]", F::asset(21), true, false},
        {15, "controls", ui, false, true},
        {15, "driving camera", cam, false, true},
        {15, "driving listener", ear, false, true}}},
      // L5, the fuel depot: controls at 13.3 s
      {5,
       13.3,
       {{8, "signals Assets[19]", F::asset(19), false, true},
        {8, "route signs Assets[37]", F::asset(37), false, true},
        {8, "truck", F::truck(), false, true},
        {8, "chase rig", rig, false, true},
        {8, "driving listener", ear, true, false},
        {13.3, "intro camera (child 0 of Level[5])",
         [](GameManager& g) { return on(safe::at(g.Level, 5)->child(0)); }, true, false},
        {13.3, "intro title Assets[45]", F::asset(45), true, false},
        {13.3, "controls", ui, false, true},
        {13.3, "driving camera", cam, false, true},
        {13.3, "driving listener", ear, false, true}}},
      // L6, the warehouse: controls at 25 s
      {6,
       25,
       {{8, "warehouse lights Assets[26]", F::asset(26), false, true},
        {8, "truck", F::truck(), false, true},
        {8, "driving camera", cam, true, false},
        {25, "intro camera Assets[28]", F::asset(28), true, false},
        {25, "controls", ui, false, true},
        {25, "driving camera", cam, false, true}}},
      // L7, the harbour: controls at 21 s
      {7,
       21,
       {{8, "cranes Assets[30]", F::asset(30), false, true},
        {21, "intro camera Assets[29]", F::asset(29), true, false},
        {21, "controls", ui, false, true},
        {21, "driving listener", ear, false, true}}},
      // L8, the quarry: controls at 19 s
      {8,
       19,
       {{8, "dust Assets[31]", F::asset(31), false, true},
        {19, "intro camera Assets[32]", F::asset(32), true, false},
        {19, "controls", ui, false, true}}},
      // L9, the refinery night delivery: controls at 21 s
      {9,
       21,
       {{8, "flare stacks Assets[34]", F::asset(34), false, true},
        {8, "tanker queue Assets[36]", F::asset(36), false, true},
        {8, "route signs Assets[37]", F::asset(37), false, true},
        {8, "truck", F::truck(), false, true},
        {21, "intro camera Assets[35]", F::asset(35), true, false},
        {21, "controls", ui, false, true},
        {21, "driving camera", cam, false, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("city level index " + std::to_string(c.level));
    restart();
    startCity(c.level);
    // The shared rows go in first, and the sort is stable, so at 8 s they are reported ahead of
    // the level's own rows.
    auto table = citySetupInstants(c.level);
    table.insert(table.end(), c.instants.begin(), c.instants.end());
    checkTimetable(table);
    // The last row is read 0.05 s after the end, so this leaves most of another second for a
    // leftover sequence to finish or show itself. For level 0 that means 47.7 s.
    advanceTo(c.handOverEnd + 1);
    EXPECT_EQ(gm().runningSequences(), 0) << "the hand-over stops every sequence";
    EXPECT_TRUE(on(gm().truck()));
    EXPECT_TRUE(on(gm().ui));
    EXPECT_EQ(errorsText(), "");
  }
}

// Where each level puts the truck and its trailer (after the hand-over, when all is placed).
TEST_F(GameManagerIntro, CityLevelsPlaceTheRigAtTheLevelsSpawnPoints) {
  // Each number indexes a different array of the manager: truckSpawn into Pos, trailer into
  // Trailer and trailerSpawn into pos_Triler. The row {2, 0, 1, 2} reads: level 2 puts the truck
  // at Pos[0] and Trailer[1] at pos_Triler[2].
  struct Row {
    int level, truckSpawn, trailer, trailerSpawn;
  };
  // Levels 0 to 4 share truck spawn 0; from level 5 on the spawn is the level minus 3. The trailer
  // spawn is the level minus 1 from level 4 on.
  const std::vector<Row> rows = {
      {0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 1, 2}, {3, 0, 0, 0}, {4, 0, 0, 3},
      {5, 2, 0, 4}, {6, 3, 0, 5}, {7, 4, 0, 6}, {8, 5, 0, 7}, {9, 6, 0, 8},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE("city level index " + std::to_string(r.level));
    restart();
    // Picks truck 2 rather than the default 0, so a manager that ignored the garage's choice and
    // placed Player[0] would fail.
    startCity(r.level, 2);
    // Later than the slowest hand-over, level 0's at 46.7 s, so one instant suits every row.
    advanceTo(50);
    GameManager& g = gm();
    EXPECT_EQ(g.truck(), g.Player[2]);
    EXPECT_TRUE(standsAt(g.truck(), g.Pos[static_cast<std::size_t>(r.truckSpawn)]));
    EXPECT_TRUE(standsAt(g.Trailer[static_cast<std::size_t>(r.trailer)],
                         g.pos_Triler[static_cast<std::size_t>(r.trailerSpawn)]));
  }
}

// The skip of the level-0 intro: the hand-over restarts 2 s after each press and ends 4.7 s after
// the last press that lands.
TEST_F(GameManagerIntro, SkipRestartsTheShowroomHandOver) {
  using F = GameManagerFixture;
  struct Case {
    const char* what;
    // Must be in ascending order, because advanceTo ignores a time already passed and a late press
    // would land at the wrong moment.
    std::vector<double> presses;  // seconds after load
    std::vector<Instant> instants;
  };
  const Probe ui = GameManagerIntro::ui(), ov = overlay();
  // For a press at p the hand-over starts at p + 2, gives the controls at p + 3.5, the truck at p
  // + 3.7 and drops the overlay at p + 4.7. A press at 20 s gives 22, 23.5, 23.7 and 24.7 s. Rows
  // at the times of a replaced hand-over expect no change, which proves that it was cancelled and
  // did not run alongside the new one.
  const std::vector<Case> cases = {
      {"during the showroom intro",
       {20},
       {{22, "showroom camera Assets[2]", F::asset(2), true, false},
        {22, "intro overlay Assets[42]", F::asset(42), true, false},
        {23.5, "controls", ui, false, true},
        {23.7, "truck", F::truck(), false, true},
        {24.7, "transition overlay", ov, true, false},
        // The showroom intro ended with the skip: nothing comes back at 44 s.
        {44, "transition overlay stays off", ov, false, false}}},
      {"twice within 2 s",
       {20, 21},
       {{22, "intro overlay Assets[42]", F::asset(42), true, false},
        {23.5, "controls (first hand-over was restarted)", ui, false, false},
        {24.5, "controls", ui, false, true},
        {24.7, "transition overlay (first hand-over's end)", ov, true, true},
        {25.7, "transition overlay", ov, true, false}}},
      {"in the last 2 s before the hand-over: arrives while it runs",
       {43},
       {{44, "intro overlay Assets[42]", F::asset(42), true, false},
        {45.5, "controls (hand-over restarted at 45 s)", ui, false, false},
        {46.5, "controls", ui, false, true},
        {46.7, "transition overlay (first hand-over's end)", ov, true, true},
        {47.7, "transition overlay", ov, true, false}}},
      {"during a running hand-over: its SKIPL1 lands in the hand-over's last wait",
       {44.5},
       {{45.5, "controls", ui, false, true},
        {46.7, "transition overlay held by the restart", ov, true, true},
        {48.2, "truck placed again", F::truck(), true, true},
        {49.2, "transition overlay", ov, true, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    startCity(0);
    // The presses are instants of their own, checked in time order with the rest.
    std::vector<Instant> table = c.instants;
    // The loop below splits the rows at each press by walking from the front, so they must be in
    // time order before checkTimetable sees them.
    std::stable_sort(table.begin(), table.end(),
                     [](const Instant& a, const Instant& b) { return a.at < b.at; });
    // Index of the first row not yet checked. It carries over from press to press, so no row is
    // skipped or read twice.
    std::size_t next = 0;
    for (double press : c.presses) {
      // Takes the rows whose "after" reading still falls before the press. With a press at 20 s, a
      // row at 19.9 s would be read out by 19.95 s and belong here, while one at 19.98 s would
      // wait until after the press.
      std::vector<Instant> upTo;
      while (next < table.size() && table[next].at + kEps <= press) upTo.push_back(table[next++]);
      checkTimetable(upTo);
      advanceTo(press);
      gm().Skip();
      // No frame runs between the press and this check, so Skip itself has to raise the overlay;
      // the hand-over follows 2 s later.
      EXPECT_TRUE(on(gm().Panels_[GameManager::kTransitionPanel])) << "at the press";
    }
    checkTimetable(std::vector<Instant>(table.begin() + static_cast<long>(next), table.end()));
    // Past the latest end in the cases, 49.2 s, so a hand-over that was cancelled but left its
    // overlay up would show here.
    advanceTo(60);
    EXPECT_EQ(gm().runningSequences(), 0);
    EXPECT_TRUE(on(gm().ui));
    EXPECT_FALSE(on(gm().Panels_[GameManager::kTransitionPanel]));
  }
}

// Reads the state straight after the load first, before any time passes, then steps through the
// opening. The instructions stay up for six seconds, from 1 s to 7 s, and the engine-start control
// replaces them.
TEST_F(GameManagerIntro, SchoolLessonsOpenWithInstructionsThenTheEngineStart) {
  // Index 2 is left out because it opens differently; the next test covers it.
  for (int lesson : {0, 1, 3, 4}) {
    SCOPED_TRACE("lesson index " + std::to_string(lesson));
    restart();
    startSchool(lesson);
    GameManager& g = gm();
    EXPECT_TRUE(on(g.levelM3[static_cast<std::size_t>(lesson)]));
    EXPECT_FALSE(on(g.mobile_Drag));
    EXPECT_FALSE(on(g.Assets[55]));
    EXPECT_TRUE(chaseAnimator()(g));
    // The label counts from one while lessons are indexed from zero: index 3 shows "4".
    EXPECT_EQ(g.LevelNO[0]->text, std::to_string(lesson + 1));
    checkTimetable({
        {1, "instructions", element(&GameManager::insts, lesson), false, true},
        {1, "truck", truck(), false, true},
        {1, "trailer 0", trailer(0), false, true},
        {1, "chase rig", chaseRig(), false, true},
        {1, "signals Assets[19]", asset(19), false, true},
        {7, "instructions", element(&GameManager::insts, lesson), true, false},
        {7, "engine-start control", field(&GameManager::m3_SB), false, true},
    });
    // Lessons have spawn arrays of their own, Pos2 and pos_Triler2, both indexed directly by the
    // lesson, unlike the city's mapping.
    EXPECT_TRUE(standsAt(g.truck(), g.Pos2[static_cast<std::size_t>(lesson)]));
    EXPECT_TRUE(standsAt(g.Trailer[0], g.pos_Triler2[static_cast<std::size_t>(lesson)]));
    EXPECT_FALSE(on(g.ui)) << "the controls wait for the engine start";
  }
}

// Lesson index 2 opens with its cutscene: no instructions and no rig until Level3_M3.
TEST_F(GameManagerIntro, SchoolLessonTwoWaitsForItsCutscene) {
  startSchool(2);
  // The rows that expect false twice guard against the ordinary lesson opening, which would show
  // all three at 1 s. The signals do come on, so the set-up itself has run by then.
  checkTimetable({
      {1, "signals Assets[19]", asset(19), false, true},
      {1, "instructions stay closed", element(&GameManager::insts, 2), false, false},
      {1, "truck stays away", truck(), false, false},
      {1, "chase rig stays away", chaseRig(), false, false},
  });
  GameManager& g = gm();
  // The truck is already at its spawn while still inactive; Level3_M3 then only has to be seen to
  // show it.
  EXPECT_TRUE(standsAt(g.truck(), g.Pos2[2]));
  advanceTo(2);
  // Raised by hand because no cutscene plays its ending here; without it the check that Level3_M3
  // lowers the overlay could pass with nothing done.
  g.Panels_[GameManager::kTransitionPanel]->setActive(true);  // the cutscene's closing overlay
  g.Level3_M3();
  EXPECT_FALSE(on(g.m3_CutScenes[2]));
  EXPECT_FALSE(on(g.Panels_[GameManager::kTransitionPanel]));
  EXPECT_TRUE(on(g.brexcam));
  EXPECT_TRUE(on(g.Assets[54]));
  EXPECT_TRUE(on(g.truck()));
  EXPECT_TRUE(on(g.Trailer[0]));
  EXPECT_TRUE(on(g.insts[2]));
  // The six seconds of instructions count from the call at 2 s, hence 8 s, not from the load as in
  // the other lessons.
  checkTimetable({
      {8, "instructions", element(&GameManager::insts, 2), true, false},
      {8, "engine-start control", field(&GameManager::m3_SB), false, true},
  });
}

// Pressed twice a second apart: each press replays the jolt and starts its own 3-s countdown.
TEST_F(GameManagerIntro, EngineStartPressedTwice) {
  startSchool(0);
  // One second after the engine-start control appears at 7 s.
  advanceTo(8);
  // Reading the log also empties it of these lines, so the later count covers only the two
  // presses.
  events("vibrate");
  GameManager& g = gm();
  Animator* cameraAnimation = g.brexcam->get<Animator>();
  g.M3StartEngine();
  EXPECT_TRUE(on(g.mobile_Drag)) << "at once";
  EXPECT_TRUE(cameraAnimation->getBool("jerk"));
  // Half a second after the first press at 8 s, and before the second press at 9 s can affect it.
  checkTimetable(
      {{8.5, "\"back\" parameter",
        [](GameManager& m) { return m.brexcam->get<Animator>()->getBool("back"); }, false, true}});
  advanceTo(9);
  g.M3StartEngine();
  EXPECT_EQ(events("vibrate").size(), 2u);
  // Both times count from the first press at 8 s. Had the second press restarted the countdown
  // instead of adding one, the animator would go off at 11 s and the controls come at 12 s.
  checkTimetable({
      {10, "camera animator (first press + 2 s)", chaseAnimator(), true, false},
      {11, "controls (first press + 3 s)", field(&GameManager::ui), false, true},
  });
  // The second press's countdown ends at 9 + 3 = 12 s, so by now both have run out. The animator
  // must still be off, and no sequence may remain.
  advanceTo(13);
  EXPECT_FALSE(chaseAnimator()(g));
  EXPECT_EQ(g.runningSequences(), 0);
}

}  // namespace nh
