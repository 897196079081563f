// Each drivable mode played in the window from the launch to the end of its first level, as a
// person plays it: mouse clicks through the menus, the interstitials and the garage, then the truck
// driven only by SDL events (held keys, or a plugged-in gamepad's trigger and stick) by a driver
// who looks at the screen: where the truck is and faces, the way the route arrow leads, what stands
// ahead. The scenes' fixed waits (loading panels, intros) run as console advances so the tests stay
// short; every drive runs in the window's own loop. Run under tools/with-xvfb.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "WindowPlayFixture.h"
#include "WorldProbes.h"
#include "app/DrivingControls.h"
#include "backends/sdl/VirtualPad.h"
#include "missions/GameManager.h"
#include "missions/IndicatorZone.h"
#include "platform/backend/PhysicsWorld.h"
#include "platform/components/Collider.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/Route.h"
#include "platform/core/Scene.h"
#include "platform/kits/Input.h"
#include "platform/kits/InputMapper.h"
#include "platform/kits/TouchControls.h"
#include "state/Drag.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

using world_test::flatDistance;
using world_test::heading;

// What the driver wants this moment: steering -1 (left) .. 1 and a speed to hold.
struct Want {
  float steer = 0;
  float kmh = 0;
};

// A driver who reads the screen: it aims at the point of the route a little way ahead of where
// the truck is, holds a steady speed (slower where the way bends) and waits while something
// stands, or is about to stand, in its lane ahead.
struct RouteDriver {
  std::vector<Vec3> way;  // a point every metre
  std::size_t at = 0;     // the nearest point so far
  float cruiseKmh = 25;
  float bendKmh = 12;
  float lookAhead = 10;                    // metres
  std::vector<const SceneObject*> movers;  // walkers and traffic cars
  std::vector<Vec3> lastSeen;              // where each stood at the last look
  double lastLook = -1;                    // game seconds

  void follow(const std::vector<Vec3>& points, Vec3 from) {
    way = world_test::dense(points);
    at = 0;
    for (std::size_t k = 0; k < way.size(); ++k) {
      if (flatDistance(way[k], from) < flatDistance(way[at], from)) at = k;
    }
  }
  bool atEnd(Vec3 p) const { return at + 3 >= way.size() && flatDistance(way.back(), p) < 4; }

  // Whether a mover stands, or within 3 s will stand, in the lane 3 to 18 m ahead of the cab.
  bool blocked(const SceneObject& truck, double now) {
    const double dt = lastLook < 0 ? 0 : now - lastLook;
    lastLook = now;
    lastSeen.resize(movers.size());
    const Vec3 f = truck.forward();
    const Vec3 side{f.z, 0, -f.x};
    bool any = false;
    for (std::size_t i = 0; i < movers.size(); ++i) {
      const Vec3 p = movers[i]->position();
      const Vec3 v = dt > 0 ? (p - lastSeen[i]) * static_cast<float>(1 / dt) : Vec3{};  // m/s
      lastSeen[i] = p;
      if (!movers[i]->activeInHierarchy()) continue;
      for (float t : {0.0f, 1.5f, 3.0f}) {
        const Vec3 d = p + v * t - truck.position();
        const float ahead = Vec3::dot(d, f), across = std::fabs(Vec3::dot(d, side));
        any = any || (ahead > 3 && ahead < 18 && across < 2.8f);
      }
    }
    return any;
  }

  Want look(const SceneObject& truck, double now) {
    const world_test::Aim aim =
        world_test::aimAlong(way, at, truck, static_cast<std::size_t>(lookAhead), 35);
    Want w;
    w.steer = std::clamp(aim.off / 15, -1.0f, 1.0f);
    w.kmh = aim.bend > 20 || std::fabs(aim.off) > 10 ? bendKmh : cruiseKmh;
    if (blocked(truck, now) || atEnd(truck.position())) w.kmh = 0;
    return w;
  }
};

// How far the pedal should go for a speed: -1 (full brake) .. 1 (full throttle).
float pedalFor(float wantKmh, float speedKmh) {
  return wantKmh <= 0 && speedKmh < 1 ? 0 : std::clamp((wantKmh - speedKmh) / 5, -1.0f, 1.0f);
}

// Two keys that move one axis up (`plus`) and down (`minus`), held and let go as SDL events so
// the axis follows what the driver wants. Keys move an axis at a fixed rate and snap it through
// 0 when the other key is taken, so a smaller turn the same way is made by letting go.
class KeyPair {
 public:
  KeyPair(SDL_Keycode plus, SDL_Keycode minus) : plus_(plus), minus_(minus) {}
  void track(float want, float now) {
    constexpr float kNear = 0.08f;  // axis units: near enough
    int dir = 0;
    if (want > now + kNear) {
      dir = now < 0 && want <= 0 ? 0 : 1;
    } else if (want < now - kNear) {
      dir = now > 0 && want >= 0 ? 0 : -1;
    } else if (std::fabs(want) >= kNear && std::fabs(now) < std::fabs(want)) {
      dir = want > 0 ? 1 : -1;
    }
    hold(dir);
  }
  void hold(int dir) {
    set(plus_, plusHeld_, dir > 0);
    set(minus_, minusHeld_, dir < 0);
  }

 private:
  static void set(SDL_Keycode k, bool& held, bool want) {
    if (held == want) return;
    held = want;
    window_play::WindowPlayFixture::key(k, want);
  }
  SDL_Keycode plus_, minus_;
  bool plusHeld_ = false, minusHeld_ = false;
};

// The trailer's or truck's collider overlapping volumes (trigger pairs after the last step) that
// carry `tag` and lie under `root`.
std::vector<const SceneObject*> volumesTouching(const PhysicsWorld& physics,
                                                const SceneObject& truck, const SceneObject& root,
                                                const std::string& tag) {
  const auto under = [](const SceneObject* o, const SceneObject& r) {
    for (; o; o = o->parent()) {
      if (o == &r) return true;
    }
    return false;
  };
  std::vector<const SceneObject*> hit;
  for (const ColliderPair& p : physics.overlaps()) {
    const SceneObject* volume = p.volume->object();
    const SceneObject* other = p.other->object();
    for (int side = 0; side < 2; ++side, std::swap(volume, other)) {
      if (volume->compareTag(tag) && under(volume, root) && under(other, truck)) {
        hit.push_back(volume);
      }
    }
  }
  return hit;
}

class WindowAppModesTest : public window_play::WindowPlayFixture {
 protected:
  WindowAppModesTest() {
    // Smaller than the other window tests: the drives are long, and the menus lay out the same.
    width_ = 320;
    height_ = 180;
  }

  // Frames run between two drawn ones while driving: a picture every 2/15 s of game time, and
  // the driver looks as often (a person reacts more slowly).
  static constexpr int kUnseenFrames = 7;

  GameManager& game() {
    auto* g = engine_->findBehaviour<GameManager>();
    if (!g) throw std::runtime_error("not in the mission scene");
    return *g;
  }
  SceneObject& truck() {
    SceneObject* t = selectedTruck(*engine_);
    if (!t) throw std::runtime_error("no truck");
    return *t;
  }

  // From the main menu through the garage (the first truck, as a new player has it) to the
  // modes screen, by mouse.
  void toTheModes() {
    console("boot");
    console("until 15 scene = MainMenu");  // the two loading screens
    play(2);
    closeAd();
    console("advance 1");  // a press in the menu's first moments is dropped
    press("/Canvas/MainPanel/Play");
    ASSERT_EQ(console("get scene"), "Garage\n");
    press("/Canvas/Select");
    ASSERT_EQ(console("get scene"), "Modes_Selection\n");
  }

  // Waits, as a player waits, until the driving controls are the player's (intro and loading
  // panel over); at most `seconds` of game time, run headless.
  ::testing::AssertionResult waitForControls(double seconds) {
    const DrivingControls controls(*engine_);
    for (double t = 0; t < seconds; t += 0.1) {
      if (controls.active()) {
        play(2);
        closeAd();  // the level's interstitial
        return ::testing::AssertionSuccess();
      }
      console("advance 0.1");
    }
    return ::testing::AssertionFailure() << "the controls never came";
  }

  // The drive in the window: each turn of the loop the driver looks, `hands` turn what it wants
  // into input, `extra` may change it first (stop lines, indicators). Until `done`, a failure
  // panel or `seconds` of game time. While the controls are not the player's (a cutscene holds
  // the truck with its drag, a panel covers them) nothing is held.
  template <class Hands>
  ::testing::AssertionResult drive(RouteDriver& driver, Hands& hands,
                                   const std::function<bool()>& done, double seconds,
                                   const std::function<void(Want&)>& extra = {}) {
    const DrivingControls controls(*engine_);
    SceneObject& t = truck();
    const auto& kit = *t.get<VehicleController>();
    const Rigidbody& body = *t.get<Rigidbody>();
    const double start = engine_->time().time;
    while (!done()) {
      const double now = engine_->time().time;
      if (now - start > seconds) {
        return ::testing::AssertionFailure()
               << "not done after " << seconds << " s; the truck stands at " << t.position() << ", "
               << flatDistance(t.position(), driver.way.back()) << " m from the end";
      }
      if (game().Panels_[GameManager::kFailedPanel]->activeInHierarchy()) {
        return ::testing::AssertionFailure() << "failed at " << t.position();
      }
      Want w = driver.look(t, now);
      if (extra) extra(w);
      if (controls.active() && body.drag < 1) {
        hands.apply(engine_->input(), w.steer, pedalFor(w.kmh, kit.speedKmh()));
      } else {
        hands.release();
      }
      play(1, kUnseenFrames);
      closeAd();
      if (HasFatalFailure()) return ::testing::AssertionFailure() << "an ad stayed";
    }
    hands.release();
    play(1);
    RecordProperty("drive_game_seconds", std::to_string(engine_->time().time - start));
    return ::testing::AssertionSuccess();
  }

  // W/S and A/D.
  struct Keys {
    KeyPair pedal{SDLK_w, SDLK_s}, steer{SDLK_d, SDLK_a};
    void apply(const Input& in, float steering, float pedalling) {
      steer.track(steering, in.axis("Horizontal"));
      pedal.track(pedalling, in.axis("Vertical"));
    }
    void release() {
      steer.hold(0);
      pedal.hold(0);
    }
  };
  // A game controller: right trigger throttle, left trigger brake, left stick steering.
  struct Pad {
    VirtualPad& pad;
    void apply(const Input&, float steering, float pedalling) {
      // The stick's dead zone reads 0; past it the rest of the travel is the whole turn.
      const float dead = InputMapper::kStickDeadZone;
      const float stick =
          steering == 0 ? 0
                        : std::copysign(dead + 0.01f + std::fabs(steering) * (1 - dead), steering);
      pad.axis(SDL_CONTROLLER_AXIS_LEFTX,
               static_cast<Sint16>(std::clamp(stick, -1.0f, 1.0f) * 32767));
      pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, std::max(0.0f, pedalling));
      pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, std::max(0.0f, -pedalling));
    }
    void release() { apply(Input{}, 0, 0); }
  };
};

// City level 1 with a gamepad plugged in at the garage: the modes and the level by mouse, then
// the right trigger and the left stick along the level's route, waiting for what crosses, to the
// complete panel; the level is saved as done.
TEST_F(WindowAppModesTest, CityLevelOnePlayedWithAGamepadToTheCompletePanel) {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");  // the test's window is hidden
  toTheModes();
  VirtualPad pad;
  ASSERT_TRUE(pad.attached()) << SDL_GetError();
  press("/Canvas/City");
  console("advance 3.1");
  ASSERT_EQ(console("get scene"), "Level_Selection\n");
  play(2);
  press("/Canvas/LevelPanel/Level1");
  console("advance 6.1");
  ASSERT_EQ(console("get scene"), "scene_night\n");
  ASSERT_TRUE(waitForControls(60));

  RouteDriver driver;
  const Route* route = Route::firstActive(*engine_->activeScene(), engine_->prefs());
  ASSERT_NE(route, nullptr);
  driver.follow(route->points, truck().position());
  engine_->activeScene()->forEachObject([&driver](SceneObject& o) {
    if (o.compareTag("Okay1") || o.compareTag("Car")) driver.movers.push_back(&o);
  });
  driver.cruiseKmh = 30;
  driver.bendKmh = 14;
  Pad hands{pad};
  SceneObject& complete = *game().Panels_[GameManager::kCompletePanel];
  // The level's ending holds the truck with its drag at the finish; its panel follows.
  const Rigidbody& body = *truck().get<Rigidbody>();
  const auto finished = [&] {
    return complete.activeInHierarchy() || (driver.at + 40 >= driver.way.size() && body.drag >= 1);
  };
  ASSERT_TRUE(drive(driver, hands, finished, 150));
  EXPECT_FALSE(session_->touchControls().shown()) << "the pad drove: the touch wheel went";
  console("until 30 active-in-hierarchy GameManager.Panels_[1] = true");
  play(2);
  EXPECT_TRUE(complete.activeInHierarchy());
  EXPECT_EQ(engine_->prefs().getInt(keys::numbered(keys::UnlockLevelPrefix, 0)), keys::kFlagSet);
}

// Off-road stage 1 by the keys: the mode by mouse, then W/S and A/D along the stage's track
// through the hills to its finish, which brakes the truck and saves stage 2 as the one to drive.
TEST_F(WindowAppModesTest, OffroadStageOnePlayedByKeysToItsFinish) {
  toTheModes();
  press("/Canvas/Offroad");
  console("advance 4.1");
  ASSERT_EQ(console("get scene"), "scene_night\n");
  ASSERT_TRUE(waitForControls(30));
  console("advance 0.5");  // the rig settles on its springs

  const Route* route = Route::firstActive(*engine_->activeScene(), engine_->prefs());
  ASSERT_NE(route, nullptr);
  ASSERT_EQ(route->object()->path(), "/Offroad/Stages/Stage0");
  RouteDriver driver;
  driver.cruiseKmh = 30;
  driver.bendKmh = 20;
  driver.lookAhead = 12;
  driver.follow(route->points, truck().position());
  Keys hands;
  const Rigidbody& body = *truck().get<Rigidbody>();
  ASSERT_TRUE(drive(
      driver, hands, [&] { return body.drag == drag::kBraking; }, 150));
  EXPECT_EQ(engine_->prefs().getInt(keys::LevelOkay), 1) << "stage 2 is the one to drive next";
  EXPECT_LT(flatDistance(truck().position(), route->points.back()), 8);
  EXPECT_FALSE(session_->touchControls().shown()) << "the keys drove: the touch wheel went";
}

// School lesson 1 by the keys as the lesson asks: the lesson by mouse, the engine started by a
// click on its button, then W/S and A/D along the lesson's lanes, the indicator for each turn
// switched on with Q or E before it, a stop of two seconds at every stop line, to the lesson
// complete panel; the lesson is saved as done and no penalty was given.
TEST_F(WindowAppModesTest, SchoolLessonOnePlayedByKeysWithIndicatorsToTheCompletePanel) {
  toTheModes();
  press("/Canvas/SchoolLessons");
  console("advance 3.1");
  ASSERT_EQ(console("get scene"), "Level_Selection School\n");
  play(2);
  press("/Canvas/LevelPanel/Lesson1");
  console("advance 4.1");
  ASSERT_EQ(console("get scene"), "scene_night\n");
  console("until 40 active-in-hierarchy GameManager.m3_SB = true");
  play(2);
  press(game().m3_SB->path());
  ASSERT_TRUE(waitForControls(10));

  SceneObject& lesson = *game().levelM3[0];
  const Route* route = lesson.get<Route>();
  ASSERT_NE(route, nullptr);
  RouteDriver driver;
  driver.cruiseKmh = 16;
  driver.bendKmh = 9;
  driver.lookAhead = 7;
  driver.follow(route->points, truck().position());
  std::vector<IndicatorZone*> zones;
  Scene::forEachIn(lesson, [&zones](SceneObject& o) {
    for (const auto& c : o.components()) {
      if (auto* z = dynamic_cast<IndicatorZone*>(c.get())) zones.push_back(z);
    }
  });
  ASSERT_FALSE(zones.empty());
  const auto& kit = *truck().get<VehicleController>();
  const bool penaltyBefore = game().deeduction->activeSelf();
  std::vector<const SceneObject*> stopped;  // stop lines stood at
  double standing = 0;                      // seconds still on the current one
  double lastLook = engine_->time().time, lastPress = -10;
  int presses = 0;
  const auto rules = [&](Want& w) {
    const double now = engine_->time().time;
    const double dt = now - lastLook;
    lastLook = now;
    for (const SceneObject* line : volumesTouching(engine_->physics(), truck(), lesson, "Stop")) {
      if (std::find(stopped.begin(), stopped.end(), line) != stopped.end()) continue;
      w.kmh = 0;
      standing = kit.speedKmh() < 0.5f ? standing + dt : 0;
      if (standing >= 2) {
        stopped.push_back(line);
        standing = 0;
      }
    }
    // The next zone not yet passed: its indicator on, by its key, well before it.
    for (IndicatorZone* z : zones) {
      if (!z->object()->get<BoxCollider>()->enabled()) continue;  // passed: it switches off
      if (flatDistance(z->object()->position(), truck().position()) < 30 &&
          kit.indicator() != z->expected() && now - lastPress > 1 &&
          DrivingControls(*engine_).active()) {
        const SDL_Keycode k = z->expected() == Indicator::Left ? SDLK_q : SDLK_e;
        key(k, true);
        key(k, false);
        lastPress = now;
        ++presses;
      }
      break;
    }
  };
  SceneObject& complete = *game().Panels_[GameManager::kLessonCompletePanel];
  Keys hands;
  ASSERT_TRUE(drive(
      driver, hands, [&] { return complete.activeInHierarchy(); }, 180, rules));
  EXPECT_EQ(engine_->prefs().getInt(keys::numbered(keys::UnlockLevelM3Prefix, 0)), keys::kFlagSet);
  EXPECT_EQ(game().deeduction->activeSelf(), penaltyBefore) << "a penalty on the way";
  EXPECT_GE(presses, static_cast<int>(zones.size())) << "an indicator key for every turn";
}

}  // namespace
}  // namespace nh
