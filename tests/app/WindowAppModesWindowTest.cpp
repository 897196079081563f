// Each drivable mode played in the window from the launch to the end of its first level, as a
// person plays it, by SDL events alone: the screens, the interstitials and the garage by mouse
// clicks, by a finger's taps or by the arrow keys and Enter; then the truck driven by held keys,
// a plugged-in gamepad's trigger and stick, or fingers on the touch wheel, pedals and buttons, by
// a driver who looks at the screen: where the truck is and faces, the way the route arrow leads,
// what stands ahead. The scenes' fixed waits (loading panels, intros) run as console advances so
// the tests stay short; every drive runs in the window's own loop. Run under tools/with-xvfb.sh.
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
#include "parking/GameManagerParking.h"
#include "platform/backend/Input.h"
#include "platform/backend/PhysicsWorld.h"
#include "platform/components/Collider.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/Route.h"
#include "platform/core/Scene.h"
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
// Which of the two (+1 plus, -1 minus, 0 neither) to hold so a digital axis at `now` moves
// toward `want`.
int holdFor(float want, float now) {
  constexpr float kNear = 0.08f;  // axis units: near enough
  if (want > now + kNear) return now < 0 && want <= 0 ? 0 : 1;
  if (want < now - kNear) return now > 0 && want >= 0 ? 0 : -1;
  if (std::fabs(want) >= kNear && std::fabs(now) < std::fabs(want)) return want > 0 ? 1 : -1;
  return 0;
}

class KeyPair {
 public:
  KeyPair(SDL_Keycode plus, SDL_Keycode minus) : plus_(plus), minus_(minus) {}
  void track(float want, float now) { hold(holdFor(want, now)); }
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

class WindowAppModesBase : public window_play::WindowPlayFixture {
 protected:
  WindowAppModesBase() {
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
  // The level failed panel of the mission or the parking scene shows.
  bool failedPanelShows() {
    if (auto* g = engine_->findBehaviour<GameManager>()) {
      return g->Panels_[GameManager::kFailedPanel]->activeInHierarchy();
    }
    auto* p = engine_->findBehaviour<GameManagerParking>();
    return p && p->Panels[GameManagerParking::kFailedPanel]->activeInHierarchy();
  }
  SceneObject& truck() {
    SceneObject* t = selectedTruck(*engine_);
    if (!t) throw std::runtime_error("no truck");
    return *t;
  }

  // How the player works the screens' buttons and closes the interstitials.
  enum class Way { Mouse, Touch, Keys };
  Way way_ = Way::Mouse;

  // A button used as the player uses it, then a few turns of the loop for it to act (and any
  // interstitial it brought closed): a click, a tap of a finger, or the arrow keys moving the
  // focus onto it and Enter.
  void use(const std::string& path) {
    if (way_ == Way::Mouse) return press(path);
    if (way_ == Way::Touch) {
      const auto [x, y] = centre(path);
      fingerAt(SDL_FINGERDOWN, 21, {x, y});
      fingerAt(SDL_FINGERUP, 21, {x, y});
    } else {
      focusByKeys(path);
      if (HasFatalFailure()) return;
      tapKey(SDLK_RETURN);
    }
    play(3);
    dismissAd();
  }
  static void tapKey(SDL_Keycode k) {
    key(k, true);
    key(k, false);
  }
  // The arrow keys, toward the button, until it has the focus (the first press shows the focus).
  void focusByKeys(const std::string& path) {
    for (int tries = 0; tries < 30; ++tries) {
      const SceneObject* f = app_->ui().focused();
      if (f && f->path() == path) return;
      SDL_Keycode arrow = SDLK_DOWN;
      if (f) {
        const auto [fx, fy] = centre(f->path());
        const auto [tx, ty] = centre(path);
        // The longer way first; where that finds nothing, the other.
        const bool across = std::fabs(tx - fx) > std::fabs(ty - fy);
        const bool flip = tries % 3 == 2;
        if (across != flip) {
          arrow = tx > fx ? SDLK_RIGHT : SDLK_LEFT;
        } else {
          arrow = ty > fy ? SDLK_DOWN : SDLK_UP;
        }
      }
      tapKey(arrow);
      play(1);
    }
    FAIL() << "the keys never brought the focus to " << path;
  }
  // The interstitial closed the player's way: its close button clicked or tapped, or Enter.
  void dismissAd() {
    if (!app_->ui().framesPaused()) return;
    if (way_ == Way::Mouse) return closeAd();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!app_->ui().adClosable() && std::chrono::steady_clock::now() < end) play(20);
    ASSERT_TRUE(app_->ui().adClosable()) << "the ad's close button never came";
    if (way_ == Way::Touch) {
      const UiRect r = app_->ui().adCloseRect();
      fingerAt(SDL_FINGERDOWN, 22, {r.x + r.w / 2, r.y + r.h / 2});
      fingerAt(SDL_FINGERUP, 22, {r.x + r.w / 2, r.y + r.h / 2});
    } else {
      tapKey(SDLK_RETURN);
    }
    play(2);
    ASSERT_FALSE(app_->ui().framesPaused()) << "the ad did not close";
  }

  // From the main menu through the garage (the first truck, as a new player has it) to the
  // modes screen, the player's way.
  void toTheModes() {
    console("boot");
    console("until 15 scene = MainMenu");  // the two loading screens
    play(2);
    dismissAd();
    console("advance 1");  // a press in the menu's first moments is dropped
    use("/Canvas/MainPanel/Play");
    ASSERT_EQ(console("get scene"), "Garage\n");
    use("/Canvas/Select");
    ASSERT_EQ(console("get scene"), "Modes_Selection\n");
  }

  // Waits, as a player waits, until the driving controls are the player's (intro and loading
  // panel over); at most `seconds` of game time, run headless.
  ::testing::AssertionResult waitForControls(double seconds) {
    const DrivingControls controls(*engine_);
    for (double t = 0; t < seconds; t += 0.1) {
      if (controls.active()) {
        play(2);
        dismissAd();  // the level's interstitial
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
      if (failedPanelShows()) {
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
      dismissAd();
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
  // Fingers on the touch screen: one held on the gas or the brake pedal, one on the wheel,
  // dragged round it to the turn wanted (a finger on the wheel turns it by the angle it sweeps
  // about its centre).
  struct Fingers {
    WindowAppModesBase& f;
    bool gas = false, brake = false, wheel = false;
    float fingerDegrees = 0;  // where the wheel's finger is: degrees clockwise from the top
    const TouchControls& touch() { return f.session_->touchControls(); }
    void pedal(SDL_FingerID id, const TouchControls::Rect& r, bool& held, bool want) {
      if (held == want) return;
      held = want;
      f.fingerAt(want ? SDL_FINGERDOWN : SDL_FINGERUP, id, r.centre());
    }
    Vec2 onWheel(float degrees) {
      const auto& w = touch().layout().wheel;
      const float a = (degrees - 90) * 3.14159265f / 180;
      return w.centre + Vec2{std::cos(a), std::sin(a)} * (0.6f * w.radius);
    }
    void apply(const Input& in, float steering, float pedalling) {
      const int dir = holdFor(pedalling, in.axis("Vertical"));
      pedal(11, touch().layout().throttle, gas, dir > 0);
      pedal(12, touch().layout().brake, brake, dir < 0);
      if (!wheel) {
        wheel = true;
        fingerDegrees = 0;
        f.fingerAt(SDL_FINGERDOWN, 13, onWheel(0));
      }
      // Round to the turn wanted, never more than 60 degrees a move (the shorter way is taken).
      float turn = steering * TouchControls::kWheelLockDegrees - touch().wheelDegrees();
      while (std::fabs(turn) > 1) {
        const float step = std::clamp(turn, -60.0f, 60.0f);
        fingerDegrees += step;
        turn -= step;
        f.fingerAt(SDL_FINGERMOTION, 13, onWheel(fingerDegrees));
      }
    }
    void release() {
      pedal(11, touch().layout().throttle, gas, false);
      pedal(12, touch().layout().brake, brake, false);
      if (wheel) f.fingerAt(SDL_FINGERUP, 13, onWheel(fingerDegrees));
      wheel = false;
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

// Each mode's first level from the boot to its end, the player's way (`way_`) through the
// screens and `hands` on the truck. The scenes' fixed waits run as console advances.
class WindowAppModesTest : public WindowAppModesBase {
 protected:
  // City level 1 along its route, waiting for what crosses, to the complete panel; saved as done.
  // Keys turn the wheel at their fixed rate: their driver takes the corners slower.
  template <class Hands>
  void cityLevelOne(Hands& hands, float bendKmh = 14) {
    toTheModes();
    if (HasFatalFailure()) return;
    use("/Canvas/City");
    console("advance 3.1");
    ASSERT_EQ(console("get scene"), "Level_Selection\n");
    play(2);
    use("/Canvas/LevelPanel/Level1");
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
    driver.bendKmh = bendKmh;
    SceneObject& complete = *game().Panels_[GameManager::kCompletePanel];
    // The level's ending holds the truck with its drag at the finish; its panel follows.
    const Rigidbody& body = *truck().get<Rigidbody>();
    const auto finished = [&] {
      return complete.activeInHierarchy() ||
             (driver.at + 40 >= driver.way.size() && body.drag >= 1);
    };
    ASSERT_TRUE(drive(driver, hands, finished, 150));
    console("until 30 active-in-hierarchy GameManager.Panels_[1] = true");
    play(2);
    EXPECT_TRUE(complete.activeInHierarchy());
    EXPECT_EQ(engine_->prefs().getInt(keys::numbered(keys::UnlockLevelPrefix, 0)), keys::kFlagSet);
  }

  // Off-road stage 1 along its track through the hills to its finish, which brakes the truck and
  // saves stage 2 as the one to drive.
  template <class Hands>
  void offroadStageOne(Hands& hands) {
    toTheModes();
    if (HasFatalFailure()) return;
    use("/Canvas/Offroad");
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
    const Rigidbody& body = *truck().get<Rigidbody>();
    ASSERT_TRUE(drive(
        driver, hands, [&] { return body.drag == drag::kBraking; }, 150));
    EXPECT_EQ(engine_->prefs().getInt(keys::LevelOkay), 1) << "stage 2 is the one to drive next";
    EXPECT_LT(flatDistance(truck().position(), route->points.back()), 8);
  }

  // School lesson 1 as the lesson asks: the engine started by its button, then along the lesson's
  // lanes, the indicator for each turn switched on (`indicate`) before it, a stop of two seconds
  // at every stop line, to the lesson complete panel; saved as done and no penalty given.
  template <class Hands>
  void schoolLessonOne(Hands& hands, const std::function<void(Indicator)>& indicate) {
    toTheModes();
    if (HasFatalFailure()) return;
    use("/Canvas/SchoolLessons");
    console("advance 3.1");
    ASSERT_EQ(console("get scene"), "Level_Selection School\n");
    play(2);
    use("/Canvas/LevelPanel/Lesson1");
    console("advance 4.1");
    ASSERT_EQ(console("get scene"), "scene_night\n");
    console("until 40 active-in-hierarchy GameManager.m3_SB = true");
    play(2);
    use(game().m3_SB->path());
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
      // The next zone not yet passed: its indicator on, well before it.
      for (IndicatorZone* z : zones) {
        if (!z->object()->get<BoxCollider>()->enabled()) continue;  // passed: it switches off
        if (flatDistance(z->object()->position(), truck().position()) < 30 &&
            kit.indicator() != z->expected() && now - lastPress > 1 &&
            DrivingControls(*engine_).active()) {
          indicate(z->expected());
          lastPress = now;
          ++presses;
        }
        break;
      }
    };
    SceneObject& complete = *game().Panels_[GameManager::kLessonCompletePanel];
    ASSERT_TRUE(drive(
        driver, hands, [&] { return complete.activeInHierarchy(); }, 180, rules));
    EXPECT_EQ(engine_->prefs().getInt(keys::numbered(keys::UnlockLevelM3Prefix, 0)),
              keys::kFlagSet);
    EXPECT_EQ(game().deeduction->activeSelf(), penaltyBefore) << "a penalty on the way";
    EXPECT_GE(presses, static_cast<int>(zones.size())) << "an indicator for every turn";
  }

  // Parking level 1 along its lane into the bay, slowly, to the complete panel; saved as done.
  template <class Hands>
  void parkingLevelOne(Hands& hands) {
    toTheModes();
    if (HasFatalFailure()) return;
    use("/Canvas/Parking");
    console("until 10 scene = Level_Selection_Parking");
    play(2);
    use("/Canvas/LevelPanel/Level1");
    console("until 10 scene = scenenightParking");
    const DrivingControls controls(*engine_);
    for (int i = 0; i < 300 && !controls.active(); ++i) console("advance 0.1");
    ASSERT_TRUE(controls.active()) << "the controls never came";
    play(2);
    dismissAd();
    auto* park = engine_->findBehaviour<GameManagerParking>();
    ASSERT_NE(park, nullptr);
    const Route* route = Route::firstActive(*engine_->activeScene(), engine_->prefs());
    ASSERT_NE(route, nullptr);
    RouteDriver driver;
    driver.cruiseKmh = 12;
    driver.bendKmh = 6;
    driver.lookAhead = 8;
    driver.follow(route->points, truck().position());
    const Rigidbody& body = *truck().get<Rigidbody>();
    SceneObject& complete = *park->Panels[GameManagerParking::kCompletePanel];
    const auto parked = [&] { return complete.activeInHierarchy() || body.drag >= 1; };
    ASSERT_TRUE(drive(driver, hands, parked, 120));
    EXPECT_LT(body.drag, drag::kHardStop) << "stopped by the bay, not by a fail volume";
    console("until 30 active-in-hierarchy GameManagerParking.Panels[0] = true");
    play(2);
    dismissAd();
    EXPECT_TRUE(complete.activeInHierarchy());
    EXPECT_EQ(engine_->prefs().getInt(keys::numbered(keys::UnlockLevelparkingPrefix, 0)),
              keys::kFlagSet);
  }

  // A fresh launch for the next run: a new window, session, engine and store.
  void restartGame() {
    TearDown();
    SetUp();
  }

  // The indicators by their keys, Q and E, or by their touch buttons.
  void indicateByKey(Indicator which) { tapKey(which == Indicator::Left ? SDLK_q : SDLK_e); }
  void indicateByTouch(Indicator which) {
    const InputAction a =
        which == Indicator::Left ? InputAction::IndicatorLeft : InputAction::IndicatorRight;
    for (const auto& b : session_->touchControls().layout().buttons) {
      if (b.action != a) continue;
      fingerAt(SDL_FINGERDOWN, 14, b.rect.centre());
      fingerAt(SDL_FINGERUP, 14, b.rect.centre());
    }
  }
};

// City level 1 with a gamepad plugged in at the garage, the screens by mouse.
TEST_F(WindowAppModesTest, CityLevelOnePlayedWithAGamepadToTheCompletePanel) {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");  // the test's window is hidden
  VirtualPad pad;
  ASSERT_TRUE(pad.attached()) << SDL_GetError();
  Pad hands{pad};
  cityLevelOne(hands);
  EXPECT_FALSE(session_->touchControls().shown()) << "the pad drove: the touch wheel went";
}

// Off-road stage 1 by W/S and A/D, the screens by mouse.
TEST_F(WindowAppModesTest, OffroadStageOnePlayedByKeysToItsFinish) {
  Keys hands;
  offroadStageOne(hands);
  EXPECT_FALSE(session_->touchControls().shown()) << "the keys drove: the touch wheel went";
}

// School lesson 1 by W/S and A/D, Q and E, the screens by mouse.
TEST_F(WindowAppModesTest, SchoolLessonOnePlayedByKeysWithIndicatorsToTheCompletePanel) {
  Keys hands;
  schoolLessonOne(hands, [this](Indicator i) { indicateByKey(i); });
}

// Every mode by SDL key events alone: the arrows and Enter through the screens and the
// interstitials, W/S, A/D, Q and E in the drive.
TEST_F(WindowAppModesTest, EveryModeByKeysAloneFromTheBootToItsEnd) {
  way_ = Way::Keys;
  struct Run {
    const char* mode;
    std::function<void()> play;
  };
  Keys hands;
  const Run runs[] = {
      {"off-road", [&] { offroadStageOne(hands); }},
      {"city", [&] { cityLevelOne(hands, 9); }},
      {"school", [&] { schoolLessonOne(hands, [this](Indicator i) { indicateByKey(i); }); }},
      {"parking", [&] { parkingLevelOne(hands); }},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.mode);
    restartGame();
    r.play();
    if (HasFatalFailure()) return;
    hands.release();
  }
}

// Every mode by SDL touch events alone: fingers on the screens' buttons and the interstitials'
// close button, the wheel and the pedals, the indicator buttons and the engine start in the drive.
TEST_F(WindowAppModesTest, EveryModeByTouchAloneFromTheBootToItsEnd) {
  way_ = Way::Touch;
  struct Run {
    const char* mode;
    std::function<void()> play;
  };
  Fingers hands{*this};
  const Run runs[] = {
      {"off-road", [&] { offroadStageOne(hands); }},
      {"city", [&] { cityLevelOne(hands); }},
      {"school", [&] { schoolLessonOne(hands, [this](Indicator i) { indicateByTouch(i); }); }},
      {"parking", [&] { parkingLevelOne(hands); }},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.mode);
    restartGame();
    r.play();
    if (HasFatalFailure()) return;
    hands.release();
    play(1);
  }
  EXPECT_TRUE(session_->touchControls().shown()) << "fingers drove: the touch controls stay";
}

}  // namespace
}  // namespace nh
