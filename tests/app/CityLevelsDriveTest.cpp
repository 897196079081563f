#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "WorldProbes.h"
#include "backends/bullet/BulletPhysics.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection.h"
#include "missions/GameManager.h"
#include "platform/components/Collider.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/Route.h"
#include "platform/kits/CarMover.h"
#include "platform/kits/VehicleController.h"
#include "state/Drag.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

using world_test::heading;

constexpr int kFps = 50;

float flat(Vec3 v) {
  return std::hypot(v.x, v.z);
}

// A world box of a trigger volume, to tell whether a point of the route lies in it.
struct Volume {
  Vec3 centre;
  Quat rotation;
  Vec3 half;
  bool contains(Vec3 p, float grow) const {
    const Vec3 l = rotation.inverse().rotate(p - centre);
    return std::fabs(l.x) <= half.x + grow && std::fabs(l.z) <= half.z + grow;
  }
};

// Something that moves on the streets (a walker, a traffic car) and where it stood a frame ago.
struct Mover {
  const SceneObject* object;
  Vec3 last;
};

// A driver who has only the axes, as a player has: it follows the level's route point by point,
// slows for the corners it sees coming and for the speed-limit signs, waits for a walker or a car
// in its way, and lets the truck stand while the game has taken its controls away (a camera view,
// a cutscene).
struct AxisDriver {
  std::vector<Vec3> route;
  std::vector<Volume> slowZones;  // the level's speed-limit volumes
  std::vector<Mover> movers;
  std::size_t next = 0;
  float cruiseKmh = 38;
  float zoneKmh = 26;    // under the 33 km/h warning
  float cornerKmh = 14;  // into and through a bend of 30 degrees or more
  float lookAhead = 9;   // metres along the route that the driver steers at

  // Heading change of the route within `metres` ahead of point `from`, in degrees.
  float bendAhead(std::size_t from, float metres) const {
    float worst = 0, run = 0;
    for (std::size_t i = from; i + 1 < route.size() && run < metres; ++i) {
      if (i == 0) continue;
      const float a = heading(route[i] - route[i - 1]);
      const float b = heading(route[i + 1] - route[i]);
      worst = std::max(worst, std::fabs(std::remainder(b - a, 360.0f)));
      run += flat(route[i + 1] - route[i]);
    }
    return worst;
  }

  bool nearSlowZone(Vec3 at, float metres) const {
    return std::any_of(slowZones.begin(), slowZones.end(),
                       [&](const Volume& v) { return v.contains(at, metres); });
  }

  // Whether a mover stands, or within 3 s will stand, in the lane 14 m ahead of the cab.
  bool blocked(const SceneObject& truck) {
    const Vec3 f = truck.forward();
    const Vec3 side{f.z, 0, -f.x};
    bool any = false;
    for (Mover& m : movers) {
      const Vec3 now = m.object->position();
      const Vec3 step = (now - m.last) * static_cast<float>(kFps);  // m/s
      m.last = now;
      if (!m.object->activeInHierarchy()) continue;
      for (float t : {0.0f, 1.5f, 3.0f}) {
        const Vec3 d = now + step * t - truck.position();
        const float ahead = Vec3::dot(d, f), across = std::fabs(Vec3::dot(d, side));
        any = any || (ahead > 3 && ahead < 18 && across < 2.8f);
      }
    }
    return any;
  }

  // The point `lookAhead` metres along the route past the truck's place on it, moving `next`
  // (the leg the truck is on ends at route[next]) on as the truck passes each point.
  Vec3 target(Vec3 at) {
    auto progress = [&](std::size_t i) {  // 0..1 along the leg ending at route[i]
      const Vec3 a = route[i - 1], b = route[i];
      const Vec3 ab = b - a;
      return Vec3::dot(at - a, ab) / std::max(1e-3f, Vec3::dot(ab, ab));
    };
    if (next == 0) next = 1;
    while (next + 1 < route.size() && progress(next) >= 1) ++next;
    const float t = std::clamp(progress(next), 0.0f, 1.0f);
    Vec3 p = route[next - 1] + (route[next] - route[next - 1]) * t;
    float left = lookAhead;
    for (std::size_t i = next; i < route.size() && left > 0; ++i) {
      const float d = flat(route[i] - p);
      if (d >= left) return p + (route[i] - p) * (left / d);
      left -= d;
      p = route[i];
    }
    return route.back();
  }

  void drive(Input& in, const SceneObject& truck, float speedKmh, bool hasControls) {
    const bool wait = blocked(truck);
    if (!hasControls) {
      in.setAxis("Vertical", 0);
      in.setAxis("Horizontal", 0);
      return;
    }
    const Vec3 to = target(truck.position()) - truck.position();
    const float off = std::remainder(heading(to) - heading(truck.forward()), 360.0f);
    in.setAxis("Horizontal", std::clamp(off / 15, -1.0f, 1.0f));
    float want = cruiseKmh;
    if (bendAhead(next, 35) >= 30 || std::fabs(off) > 8) want = cornerKmh;
    if (nearSlowZone(truck.position(), 30)) want = std::min(want, zoneKmh);
    const bool atEnd = next + 1 == route.size() && flat(route.back() - truck.position()) < 3;
    if (wait || atEnd) want = 0;
    in.setAxis("Vertical", std::clamp((want - speedKmh) / 5, -1.0f, 1.0f));
  }
};

// City level index -> how long its drive may take, from the controls to the complete panel, in
// game seconds (the drive at the driver's speeds, plus the level's stops and its ending).
struct CityLevel {
  int level;
  double limit;
};
void PrintTo(const CityLevel& c, std::ostream* os) {
  *os << "city level index " << c.level << " within " << c.limit << " s";
}
const CityLevel kLevels[] = {
    {0, 150},  // the showroom: the finish, 12 s to the panel
    {1, 150},  // the loading yard: a 30 km/h yard road
    {2, 170},  // the convoy with the tanker: a 7 s city view on the way
    {3, 180},  // the diner: a 15 s restaurant view on the way
    {4, 180},  // the refinery run: 24.5 s of filling before the panel
    {5, 180},  // the fuel depot: 25 s at the fill point
    {6, 150},  // the warehouse: the door opens on the way in
    {7, 170},  // the harbour: a 30 km/h harbour road
    {8, 170},  // the quarry: a mid-route view that keeps the controls
    {9, 170},  // the refinery night delivery: 17 s from the gate to the panel
};

// Metres from `p` to the closed way through `lane`'s waypoints, on the ground.
float offLane(const CarMover& car, Vec3 p) {
  float best = 1e9f;
  for (std::size_t i = 0; i < car.lane.size(); ++i) {
    const Vec3 a = car.lane[i]->position(), b = car.lane[(i + 1) % car.lane.size()]->position();
    const Vec3 ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
    const float t = std::clamp(Vec3::dot(ap, ab) / std::max(1e-3f, Vec3::dot(ab, ab)), 0.0f, 1.0f);
    best = std::min(best, flat(ap - ab * t));
  }
  return best;
}

class CityLevelsDrive : public GameFixture, public ::testing::WithParamInterface<CityLevel> {
 protected:
  BulletPhysics& world() { return dynamic_cast<BulletPhysics&>(engine->physics()); }

  static std::vector<Volume> speedLimitsUnder(SceneObject& root) {
    std::vector<Volume> out;
    Scene::forEachIn(root, [&out](SceneObject& o) {
      if (!o.compareTag("SpeedLimit")) return;
      for (BoxCollider* b : o.getAll<BoxCollider>()) {
        out.push_back(
            {o.position() + o.rotation().rotate(b->center), o.rotation(), b->size * 0.5f});
      }
    });
    return out;
  }
};

// From the scene's start as the game loads it, the player waits out the intro for the controls
// and drives truck 0 with its trailer by the axes along the level's own route, under its speed
// limits and standing through its camera views, to the complete panel; no fail volume is touched
// by truck or trailer, no speed failure, and the trailer stays on the hitch all the way.
TEST_P(CityLevelsDrive, TruckAndTrailerDrivenByTheAxesCompleteTheLevel) {
  const CityLevel c = GetParam();
  prefs().setInt(keys::Modes, 1);
  LevelSelection::LevelNo = c.level;
  Garage::_index = 0;
  load("scene_night");
  engine->setFrameRate(kFps);
  GameManager& game = *behaviour<GameManager>();
  SceneObject& truck = *game.Player[0];
  SceneObject& trailer = *game.Trailer[c.level == 2 ? 1 : 0];
  auto& kit = *truck.get<VehicleController>();
  Rigidbody& body = *truck.get<Rigidbody>();
  SceneObject& completePanel = *game.Panels_[GameManager::kCompletePanel];
  SceneObject& failedPanel = *game.Panels_[GameManager::kFailedPanel];
  const int cash = prefs().getInt(keys::TotalCash);
  Input& in = engine->input();

  // The intro runs to its hand-over; a player waits for the controls.
  int frames = 0;
  for (; frames < kFps * 60 && !game.ui->activeInHierarchy(); ++frames) engine->runFrames(1);
  ASSERT_TRUE(game.ui->activeInHierarchy()) << "no controls within a minute";
  engine->runFrames(kFps / 2);  // the rig settles on its wheels
  ASSERT_TRUE(truck.activeInHierarchy() && trailer.activeInHierarchy());

  const Route* route = game.Level[c.level]->get<Route>();
  ASSERT_NE(route, nullptr);
  AxisDriver driver;
  driver.route = route->points;
  driver.next = route->startIndex(truck.position());
  driver.slowZones = speedLimitsUnder(*game.Level[c.level]);
  engine->activeScene()->forEachObject([&driver](SceneObject& o) {
    if (o.compareTag("Okay1") || o.compareTag("Car")) driver.movers.push_back({&o, o.position()});
  });

  std::vector<const CarMover*> cars;
  for (Behaviour* b : engine->behaviours()) {
    const auto* car = dynamic_cast<const CarMover*>(b);
    if (car && !car->lane.empty() && car->object()->activeInHierarchy()) cars.push_back(car);
  }
  float carsOffLane = 0;  // metres, the worst of any traffic car

  std::vector<std::string> touched;
  float worstGap = 0;
  bool speedFailure = false;
  const int limit = static_cast<int>(c.limit * kFps);
  for (frames = 0; frames < limit && !completePanel.activeInHierarchy(); ++frames) {
    driver.drive(in, truck, kit.speedKmh(), game.ui->activeInHierarchy());
    engine->runFrames(1);
    for (auto& f : world_test::failsTouching(engine->physics(), truck, trailer))
      touched.push_back(f);
    const auto gap = world().hitchGap(*trailer.get<ConfigurableJoint>());
    worstGap = std::max(worstGap, gap ? *gap : 1e9f);
    speedFailure = speedFailure || body.drag == drag::kHold;
    for (const CarMover* car : cars) {
      carsOffLane = std::max(carsOffLane, offLane(*car, car->object()->position()));
    }
    ASSERT_FALSE(failedPanel.activeInHierarchy())
        << "failed at " << truck.position() << " after " << frames / kFps << " s";
  }
  ASSERT_TRUE(completePanel.activeInHierarchy())
      << "not complete after " << c.limit << " s; stands at " << truck.position() << ", next point "
      << driver.next << " of " << driver.route.size();
  EXPECT_TRUE(touched.empty()) << touched.front();
  EXPECT_FALSE(speedFailure);
  EXPECT_LT(worstGap, 0.3f) << "the trailer came off the hitch";
  EXPECT_LT(carsOffLane, 1.5f) << "a traffic car left its lane";
  EXPECT_EQ(prefs().getInt(keys::TotalCash), cash + 500);
  EXPECT_EQ(prefs().getInt(keys::numbered(keys::UnlockLevelPrefix, c.level)), keys::kFlagSet);
  EXPECT_EQ(driver.next + 1, driver.route.size()) << "ended before the route's last leg";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, CityLevelsDrive, ::testing::ValuesIn(kLevels),
                         [](const auto& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace nh
