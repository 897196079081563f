#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "WorldProbes.h"
#include "missions/GameManager.h"
#include "platform/components/Collider.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/Route.h"

namespace nh {
namespace {

using world_test::Box;
using world_test::flatDistance;
using world_test::worldBox;

constexpr float kMaxGap = 25;            // metres between neighbouring waypoints
constexpr float kHalfTruckWidth = 1.3f;  // metres, the widest cab and the trailers
constexpr float kSample = 0.25f;         // metres between the points tested along a route

// The trigger volumes at or under `root`.
std::vector<Box> volumesUnder(SceneObject& root) {
  std::vector<Box> out;
  Scene::forEachIn(root, [&out](SceneObject& o) {
    for (BoxCollider* b : o.getAll<BoxCollider>()) {
      if (b->isTrigger) out.push_back(worldBox(o, *b));
    }
  });
  return out;
}

// What a truck drives on: solid boxes of objects that no dynamic body moves. A lift's platform
// (a kinematic body) counts at any height over it, since it carries the truck between floors.
struct Surface {
  Box box;
  bool lift;
};

std::vector<Surface> surfaces(Scene& scene) {
  std::vector<Surface> out;
  scene.forEachObject([&out](SceneObject& o) {
    const Rigidbody* body = nullptr;
    for (const SceneObject* p = &o; p && !body; p = p->parent()) body = p->get<Rigidbody>();
    if (body && !body->isKinematic) return;
    for (BoxCollider* b : o.getAll<BoxCollider>()) {
      if (!b->isTrigger) out.push_back({worldBox(o, *b), body != nullptr});
    }
  });
  return out;
}

bool onSurface(const std::vector<Surface>& all, Vec3 p) {
  return std::any_of(all.begin(), all.end(), [p](const Surface& s) {
    const Vec3 l = s.box.local(p);
    if (std::fabs(l.x) > s.box.half.x || std::fabs(l.z) > s.box.half.z) return false;
    const float above = l.y - s.box.half.y;  // metres above the top face
    return s.lift || (above >= -0.05f && above <= 1.05f);
  });
}

// The points along the route every kSample metres.
std::vector<Vec3> along(const Route& r) {
  std::vector<Vec3> out{r.points.front()};
  for (std::size_t i = 1; i < r.points.size(); ++i) {
    const Vec3 a = r.points[i - 1], b = r.points[i];
    const int n = std::max(1, static_cast<int>(std::ceil(Vec3::distance(a, b) / kSample)));
    for (int k = 1; k <= n; ++k) out.push_back(a + (b - a) * (static_cast<float>(k) / n));
  }
  return out;
}

// One level: a name for the messages, its root and the spawn its truck starts at.
struct Level {
  std::string name;
  SceneObject* root;
  SceneObject* spawn;
};

// Whether a truck on the route at `p` would run into the solid box `b`: a kerb, a wall or a
// building rising over the road at `p` within the truck's half width and its 4 m of height.
bool blocks(const Box& b, Vec3 p) {
  const Vec3 l = b.local(p);
  if (std::fabs(l.x) > b.half.x + kHalfTruckWidth || std::fabs(l.z) > b.half.z + kHalfTruckWidth) {
    return false;
  }
  const float top = b.centre.y + b.half.y, bottom = b.centre.y - b.half.y;  // upright boxes
  return top > p.y + 0.1f && bottom < p.y + 4;
}

class WorldRoutes : public GameFixture {
 protected:
  // Checks that the route keeps the truck's half width clear of every solid static collider
  // that rises over the road (kerbs, walls, buildings).
  static void checkClear(const Level& level, const Route& route,
                         const std::vector<Surface>& ground) {
    SCOPED_TRACE(level.name);
    const std::vector<Vec3> path = along(route);
    for (const Surface& s : ground) {
      if (s.lift) continue;
      const auto hit =
          std::find_if(path.begin(), path.end(), [&](Vec3 p) { return blocks(s.box, p); });
      EXPECT_EQ(hit, path.end()) << "the route runs into " << s.box.object->path() << " at "
                                 << (hit == path.end() ? Vec3{} : *hit);
    }
  }

  // Checks one level's route against its spawn, the ground and its volumes; `volumesRoot` holds
  // the volumes the route must pass through (tags "Fail" and "DL" it must keep clear of).
  void checkLevel(const Level& level, SceneObject& volumesRoot, const Route& route,
                  const std::vector<Surface>& ground, const std::vector<std::string>& offRoute) {
    SCOPED_TRACE(level.name);
    const std::vector<Vec3>& pts = route.points;
    ASSERT_GE(pts.size(), 2u);
    for (std::size_t i = 1; i < pts.size(); ++i) {
      EXPECT_LE(Vec3::distance(pts[i - 1], pts[i]), kMaxGap) << "waypoint " << i;
    }
    for (std::size_t i = 0; i < pts.size(); ++i) {
      EXPECT_TRUE(onSurface(ground, pts[i])) << "waypoint " << i << " is on no road";
    }
    // The spawn stands on the route and faces along it.
    const std::vector<Vec3> path = along(route);
    float nearest = 1e9f;
    std::size_t at = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (const float d = flatDistance(path[i], level.spawn->position()); d < nearest) {
        nearest = d;
        at = i;
      }
    }
    EXPECT_LT(nearest, 1.5f) << "the spawn is off the route";
    std::size_t ahead = at;
    while (ahead + 1 < path.size() && flatDistance(path[ahead], path[at]) < 5) ++ahead;
    Vec3 way = path[ahead] - path[at];
    way.y = 0;
    EXPECT_GT(Vec3::dot(level.spawn->forward(), way.normalized()), 0.95f)
        << "the spawn does not face along the route";

    for (const Box& v : volumesUnder(volumesRoot)) {
      const std::string& tag = v.object->tag();
      const std::string path_ = v.object->path();
      if (std::find(offRoute.begin(), offRoute.end(), tag) != offRoute.end()) continue;
      if (tag == "Fail" || tag == "DL") {
        // Kept clear by the truck's half width, at the truck's height.
        const Vec3 grow{kHalfTruckWidth, 3.5f, kHalfTruckWidth};
        const bool touched =
            std::any_of(path.begin(), path.end(), [&](Vec3 p) { return v.contains(p, grow); });
        EXPECT_FALSE(touched) << "the route touches " << path_;
      } else {
        const bool passed =
            std::any_of(path.begin(), path.end(), [&](Vec3 p) { return v.contains(p); });
        EXPECT_TRUE(passed) << "the route misses " << path_;
      }
    }
  }
};

const std::vector<std::string> kNone;

// The city levels and the school lessons; the city's routes also keep clear of its kerbs,
// walls and buildings.
TEST_F(WorldRoutes, EveryCityLevelAndLessonIsDrivenFromItsSpawnThroughItsVolumes) {
  load("scene_night");
  GameManager& g = *behaviour<GameManager>();
  const std::vector<Surface> ground = surfaces(*engine->activeScene());
  // City level index -> the Pos index of its start (levels 1 and 2 are placed at Pos[0] by their
  // intros).
  const int citySpawn[] = {0, 0, 0, 0, 0, 2, 3, 4, 5, 6};
  ASSERT_EQ(g.Level.size(), std::size(citySpawn));
  for (std::size_t L = 0; L < g.Level.size(); ++L) {
    SceneObject* root = g.Level[L];
    const Route* route = root->get<Route>();
    ASSERT_NE(route, nullptr) << root->path();
    const Level level{root->path(), root, g.Pos[citySpawn[L]]};
    checkLevel(level, *root, *route, ground, kNone);
    checkClear(level, *route, ground);
  }
  ASSERT_EQ(g.levelM3.size(), g.Pos2.size());
  for (std::size_t m = 0; m < g.levelM3.size(); ++m) {
    SceneObject* root = g.levelM3[m];
    const Route* route = root->get<Route>();
    ASSERT_NE(route, nullptr) << root->path();
    checkLevel({root->path(), root, g.Pos2[m]}, *root, *route, ground, kNone);
  }
}

// Every point the city places a truck or a trailer at (spawns, and the re-placements of the
// refinery and fill-point endings) stands on the road, clear of kerbs and walls, and each
// trailer point stands on the hitch of the truck point it goes with.
TEST_F(WorldRoutes, EveryCityPlacementStandsOnTheRoadWithItsTrailerOnTheHitch) {
  load("scene_night");
  GameManager& g = *behaviour<GameManager>();
  const std::vector<Surface> ground = surfaces(*engine->activeScene());
  std::vector<const SceneObject*> points(g.Pos.begin(), g.Pos.end());
  points.insert(points.end(), g.pos_Triler.begin(), g.pos_Triler.end());
  points.insert(points.end(), g.Post_Extra.begin(), g.Post_Extra.end());
  for (const SceneObject* p : points) {
    SCOPED_TRACE(p->path());
    EXPECT_TRUE(onSurface(ground, p->position())) << "not on the ground";
    for (const Surface& s : ground) {
      EXPECT_FALSE(!s.lift && blocks(s.box, p->position() - Vec3{0, 0.5f, 0}))
          << "stands in " << s.box.object->path();
    }
  }
  constexpr float kHitch = 11;  // metres from a truck's origin back to its trailer's
  // (truck point, trailer point): the city levels' spawns and the re-placement pairs.
  std::vector<std::pair<const SceneObject*, const SceneObject*>> rigs = {
      {g.Pos[0], g.pos_Triler[0]},         // levels 0, 1 and 3
      {g.Pos[0], g.pos_Triler[2]},         // level 2's tanker
      {g.Pos[0], g.pos_Triler[3]},         // level 4
      {g.Post_Extra[1], g.Post_Extra[0]},  // the refinery's filling bay
      {g.Post_Extra[2], g.Post_Extra[3]},  // the fill point
      {g.Post_Extra[4], g.Post_Extra[5]},  // the refinery's night bay
  };
  for (std::size_t L = 5; L <= 9; ++L) rigs.emplace_back(g.Pos[L - 3], g.pos_Triler[L - 1]);
  for (const auto& [truck, trailer] : rigs) {
    SCOPED_TRACE(truck->path() + " with " + trailer->path());
    const Vec3 hitch = truck->position() - truck->forward() * kHitch;
    EXPECT_LT(Vec3::distance(hitch, trailer->position()), 0.05f);
    EXPECT_GT(Vec3::dot(truck->forward(), trailer->forward()), 0.999f);
  }
}

}  // namespace
}  // namespace nh
