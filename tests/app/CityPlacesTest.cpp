#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "WorldProbes.h"
#include "backends/gl/CityBlocksMesh.h"
#include "backends/gl/CityStreetsMesh.h"
#include "backends/gl/MeshLibrary.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection.h"
#include "missions/GameManager.h"
#include "platform/components/Collider.h"
#include "platform/components/MeshRenderer.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/Route.h"
#include "platform/kits/WaypointFollower.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

using world_test::Box;
using world_test::flatDistance;
using world_test::worldBox;

constexpr int kFps = 60;

// Metres in the ground plane from `p` to the nearest point of the route's polyline.
float fromRoute(const Route& route, Vec3 p) {
  float best = 1e9f;
  for (std::size_t i = 0; i + 1 < route.points.size(); ++i) {
    const Vec3 a = route.points[i], b = route.points[i + 1];
    const float ex = b.x - a.x, ez = b.z - a.z;
    const float len2 = ex * ex + ez * ez;
    const float t =
        len2 > 0 ? std::clamp(((p.x - a.x) * ex + (p.z - a.z) * ez) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, flatDistance(p, {a.x + ex * t, 0, a.z + ez * t}));
  }
  return best;
}

bool onRoute(const Route& route, const Box& volume) {
  for (std::size_t i = 0; i + 1 < route.points.size(); ++i) {
    const Vec3 a = route.points[i], b = route.points[i + 1];
    const int n = std::max(1, static_cast<int>(Vec3::distance(a, b) / 0.25f));
    for (int k = 0; k <= n; ++k) {
      if (volume.contains(a + (b - a) * (static_cast<float>(k) / static_cast<float>(n)))) {
        return true;
      }
    }
  }
  return false;
}

bool underBody(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->parent()) {
    if (p->get<Rigidbody>()) return true;
  }
  return false;
}

// The solid boxes that nothing moves: what a camera's line of sight or a truck runs into.
std::vector<Box> solidStaticBoxes(Scene& scene) {
  std::vector<Box> out;
  scene.forEachObject([&out](SceneObject& o) {
    if (underBody(o)) return;
    for (BoxCollider* b : o.getAll<BoxCollider>()) {
      if (!b->isTrigger) out.push_back(worldBox(o, *b));
    }
  });
  return out;
}

// Whether the segment from `a` to `b` passes through the box (slabs in the box's own axes).
bool crosses(const Box& box, Vec3 a, Vec3 b) {
  const Vec3 p = box.local(a), d = box.local(b) - p;
  float t0 = 0, t1 = 1;
  const std::array<float, 3> from{p.x, p.y, p.z}, dir{d.x, d.y, d.z},
      half{box.half.x, box.half.y, box.half.z};
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(dir[k]) < 1e-6f) {
      if (std::fabs(from[k]) > half[k]) return false;
      continue;
    }
    float lo = (-half[k] - from[k]) / dir[k], hi = (half[k] - from[k]) / dir[k];
    if (lo > hi) std::swap(lo, hi);
    t0 = std::max(t0, lo);
    t1 = std::min(t1, hi);
    if (t0 > t1) return false;
  }
  return true;
}

// Whether `target` lies inside a camera's picture: 60 degrees high at 16:9, a tenth in from the
// edges.
bool inPicture(const SceneObject& camera, Vec3 target) {
  const Vec3 l = camera.rotation().inverse().rotate(target - camera.position());
  if (l.z <= 0) return false;
  const float tanHalfY = std::tan(30.0f * 3.14159265f / 180) * 0.9f;
  return std::fabs(l.y / l.z) < tanHalfY && std::fabs(l.x / l.z) < tanHalfY * 16 / 9;
}

// The volumes with `tag` at or under `root`.
std::vector<Box> volumesTagged(SceneObject& root, const std::string& tag) {
  std::vector<Box> out;
  Scene::forEachIn(root, [&](SceneObject& o) {
    if (!o.compareTag(tag)) return;
    for (BoxCollider* b : o.getAll<BoxCollider>()) {
      if (b->isTrigger) out.push_back(worldBox(o, *b));
    }
  });
  return out;
}

class CityPlaces : public GameFixture {
 protected:
  GameManager& startCityLevel(int level) {
    prefs().setInt(keys::Modes, 1);
    LevelSelection::LevelNo = level;
    Garage::_index = 0;
    load("scene_night");
    engine->setFrameRate(kFps);
    return *behaviour<GameManager>();
  }
};

// Level index 0's showroom: the display truck, its way out, the set and the customers stand off
// the road the level drives, and all through the intro the camera stands in the open and shows
// the display truck with nothing solid between them (the hall it stands in aside).
TEST_F(CityPlaces, ShowroomSetStandsOffTheDrivenRoadInTheIntroCamerasPicture) {
  GameManager& g = startCityLevel(0);
  const Route& route = *g.Level[0]->get<Route>();
  SceneObject& shown = *g.Assets[0];
  SceneObject& camera = *g.Assets[2];
  // Half a display truck's length, the player truck's half width and a metre to spare.
  constexpr float kClear = 3.75f + 1.3f + 1;
  std::vector<const SceneObject*> pieces{&shown};
  for (const SceneObject* w : shown.get<WaypointFollower>()->waypoints) pieces.push_back(w);
  for (SceneObject* root : {g.Assets[1], g.Assets[3]}) {
    Scene::forEachIn(*root, [&pieces](SceneObject& o) { pieces.push_back(&o); });
  }
  for (const SceneObject* p : pieces) {
    EXPECT_GT(fromRoute(route, p->position()), kClear) << p->path() << " stands on the road";
  }

  const std::vector<Box> solid = solidStaticBoxes(*engine->activeScene());
  engine->runFrames(kFps * 9);  // the level's set-up comes at 8 s
  for (int second = 9; second <= 43; ++second, engine->runFrames(kFps)) {
    SCOPED_TRACE(std::to_string(second) + " s after the load");
    ASSERT_TRUE(camera.activeInHierarchy());
    const Vec3 eye = camera.position();
    const Vec3 target = shown.position() + Vec3{0, 1.5f, 0};
    EXPECT_GT(fromRoute(route, shown.position()), kClear) << "the display truck is on the road";
    EXPECT_TRUE(inPicture(camera, target)) << "the display truck is out of the picture";
    for (const Box& b : solid) {
      EXPECT_FALSE(b.contains(eye)) << "the camera stands in " << b.object->path();
      if (!b.contains(target)) {
        EXPECT_FALSE(crosses(b, eye, target)) << b.object->path() << " hides the display truck";
      }
    }
  }
}

// Level index 6 ends in the warehouse yard: its finish lies on the line of the warehouse's
// door, in front of it, and no other level's way passes the finish or the door's volume (the
// quarry road beside the yard is level 8's).
TEST_F(CityPlaces, WarehouseFinishLiesBeforeItsDoorOffEveryOtherLevelsWay) {
  GameManager& g = startCityLevel(6);
  SceneObject& door = *g.Assets[27];
  // The drawn, solid building whose face the door stands on.
  const std::vector<Box> solid = solidStaticBoxes(*engine->activeScene());
  const Box* hall = nullptr;
  for (const Box& b : solid) {
    if (b.object->get<MeshRenderer>() && b.half.y > 3 && !b.contains(door.position()) &&
        b.contains(door.position(), {0.6f, 0, 0.6f})) {
      hall = &b;
    }
  }
  ASSERT_NE(hall, nullptr) << "the door stands on no building's face";
  // The face's outward normal: the box axis along which the door lies out of the box.
  const Vec3 l = hall->local(door.position());
  const Vec3 axis = std::fabs(l.x) / hall->half.x > std::fabs(l.z) / hall->half.z
                        ? Vec3{l.x > 0 ? 1.0f : -1.0f, 0, 0}
                        : Vec3{0, 0, l.z > 0 ? 1.0f : -1.0f};
  const Vec3 out = hall->rotation.rotate(axis);
  auto before = [&](Vec3 p) {
    const Vec3 d = p - door.position();
    return std::pair{Vec3::dot(d, out), std::fabs(d.x * out.z - d.z * out.x)};
  };
  const std::vector<Box> finish = volumesTagged(*g.Level[6], "Finish");
  ASSERT_EQ(finish.size(), 1u);
  const auto [ahead, aside] = before(finish[0].centre);
  EXPECT_GT(ahead, 4) << "the finish is in the doorway";
  EXPECT_LT(ahead, 20) << "the finish is far from the door";
  EXPECT_LT(aside, 2) << "the finish is off the door's line";
  const auto [endAhead, endAside] = before(g.Level[6]->get<Route>()->points.back());
  EXPECT_GT(endAhead, 3) << "the way ends in the door";
  EXPECT_LT(endAside, 1) << "the way ends off the door's line";

  std::vector<Box> own = finish;
  for (const Box& v : volumesTagged(*g.Level[6], "L7_dooropen")) own.push_back(v);
  for (std::size_t L = 0; L < g.Level.size(); ++L) {
    if (L == 6) continue;
    for (const Box& v : own) {
      EXPECT_FALSE(onRoute(*g.Level[L]->get<Route>(), v))
          << "level index " << L << " drives through " << v.object->path();
    }
  }
}

// A box's corners in world space, as an axis-aligned box (min, max).
std::pair<Vec3, Vec3> worldAabb(const SceneObject& o, Vec3 centre, Vec3 half, bool scaled) {
  const Vec3 s = scaled ? world_test::worldScale(o) : Vec3{1, 1, 1};
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (int k = 0; k < 8; ++k) {
    const Vec3 c{centre.x + ((k & 1) ? half.x : -half.x), centre.y + ((k & 2) ? half.y : -half.y),
                 centre.z + ((k & 4) ? half.z : -half.z)};
    const Vec3 w = o.position() + o.rotation().rotate({c.x * s.x, c.y * s.y, c.z * s.z});
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
  }
  return {lo, hi};
}

bool within(std::pair<Vec3, Vec3> inner, std::pair<Vec3, Vec3> outer, Vec3 grow) {
  return inner.first.x >= outer.first.x - grow.x && inner.first.y >= outer.first.y - grow.y &&
         inner.first.z >= outer.first.z - grow.z && inner.second.x <= outer.second.x + grow.x &&
         inner.second.y <= outer.second.y + grow.y && inner.second.z <= outer.second.z + grow.z;
}

// What the city draws collides, and what collides is drawn: the blocks' buildings and pavements
// are drawn from their own boxes (every vertex of a block within its boxes, bar awnings and
// signs; every box drawn to its roof), the roads on theirs, and every other solid box of the
// city's places, ground or not, carries a mesh that fills it and that it fills.
TEST_F(CityPlaces, EveryDrawnBuildingCollidesAndEverySolidBoxIsDrawn) {
  load("scene_night");
  SceneObject *owner = nullptr, *streets = nullptr;
  engine->activeScene()->forEachObject([&](SceneObject& o) {
    if (const auto* m = o.get<MeshRenderer>(); m && m->mesh.name == CityBlocksMesh::kName) {
      owner = &o;
    } else if (m && m->mesh.name == CityStreetsMesh::kName) {
      streets = &o;
    }
  });
  ASSERT_NE(owner, nullptr) << "nothing draws the city's blocks";
  ASSERT_NE(streets, nullptr) << "nothing draws the city's streets";
  EXPECT_EQ(CityStreetsMesh::roads(*streets).size(), streets->childCount())
      << "a child of the streets is drawn as no road";
  const auto blocks = CityBlocksMesh::blocks(*owner);
  const MeshData mesh = CityBlocksMesh::build(blocks);
  // A block is drawn as a part for its pavement (when it has one) and one per building, in order.
  std::size_t nextPart = 0;
  std::size_t buildings = 0;
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    SCOPED_TRACE("block " + std::to_string(k));
    const auto& block = blocks[k];
    std::vector<CityBlocksMesh::Box> boxes = block.buildings;
    boxes.push_back(block.pavement);
    const std::size_t parts = (block.pavement.size.y > 0 ? 1 : 0) + block.buildings.size();
    ASSERT_LE(nextPart + parts, mesh.parts.size());
    MeshPart part = mesh.parts[nextPart];
    const MeshPart& last = mesh.parts[nextPart + parts - 1];
    part.indexCount = last.firstIndex + last.indexCount - part.firstIndex;
    nextPart += parts;
    for (std::uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; ++i) {
      const Vec3 p = mesh.vertices[mesh.indices[i]].position;
      const bool inside = std::any_of(boxes.begin(), boxes.end(), [p](const auto& b) {
        // Awnings and boards stand 1.5 m out from a front, a roof light 0.5 m over the roof.
        return std::fabs(p.x - b.base.x) <= b.size.x / 2 + 1.5f &&
               std::fabs(p.z - b.base.z) <= b.size.z / 2 + 1.5f && p.y >= b.base.y - 0.01f &&
               p.y <= b.base.y + b.size.y + 0.5f;
      });
      ASSERT_TRUE(inside) << "a vertex at " << p << " is drawn where nothing collides";
    }
    for (const auto& b : block.buildings) {
      ++buildings;
      const Vec3 roof = b.base + Vec3{b.size.x / 2, b.size.y, b.size.z / 2};
      bool drawn = false;
      for (std::uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount && !drawn;
           ++i) {
        drawn = Vec3::distance(mesh.vertices[mesh.indices[i]].position, roof) < 0.05f;
      }
      EXPECT_TRUE(drawn) << "the building at " << b.base << " is not drawn to its roof";
    }
  }
  EXPECT_EQ(nextPart, mesh.parts.size());
  EXPECT_GT(buildings, 100u) << "the city has lost its buildings";

  std::map<std::string, MeshData> meshes;
  std::size_t places = 0;
  engine->activeScene()->forEachObject([&](SceneObject& o) {
    const SceneObject* top = &o;
    while (top->parent()) top = top->parent();
    // The school yard and the off-road terrain bring their own ground and props.
    if (top->name() == "School" || top->name() == "Offroad") return;
    if (underBody(o) || (o.parent() && o.parent()->parent() == owner) || o.parent() == owner ||
        o.parent() == streets) {
      return;  // moving bodies, the blocks checked above and the roads drawn on their boxes
    }
    // The tunnels' decks are drawn with the streets (their solid boxes keep cameras under them).
    if (o.parent() && o.parent()->name() == "TunnelWalls" && o.name().ends_with("Deck")) return;
    for (BoxCollider* b : o.getAll<BoxCollider>()) {
      if (b->isTrigger) continue;
      SCOPED_TRACE(o.path());
      const auto* renderer = o.get<MeshRenderer>();
      ASSERT_NE(renderer, nullptr) << "collides but is not drawn";
      auto [it, fresh] = meshes.try_emplace(renderer->mesh.name);
      if (fresh) it->second = *MeshLibrary::build(renderer->mesh.name);
      const MeshData& m = it->second;
      const auto drawn =
          worldAabb(o, (m.boundsMin + m.boundsMax) / 2, (m.boundsMax - m.boundsMin) / 2, true);
      const auto solid = worldAabb(o, b->center, b->size / 2, true);
      EXPECT_TRUE(within(solid, drawn, {0.3f, 0.3f, 0.3f})) << "collides past its mesh";
      EXPECT_TRUE(within(drawn, solid, {1.5f, 1.0f, 1.5f})) << "drawn far past its collider";
      ++places;
    }
  });
  EXPECT_GT(places, 50u);
}

// Every warehouse door shows its bay at night: a lamp pool lies on the ground before the door
// (the mesh's +Z face), outside the building, every corner resting on the ground or pavement
// under it, not hanging in the air over a lower road.
TEST_F(CityPlaces, EveryWarehouseDoorHasALampPoolOnTheGroundBeforeIt) {
  headlessPhysics = true;  // nothing moves
  restart();
  startCityLevel(6);
  Scene& scene = *engine->activeScene();
  const std::vector<Box> solid = solidStaticBoxes(scene);
  std::vector<const SceneObject*> pools;
  scene.forEachObject([&](SceneObject& o) {
    const auto* r = o.get<MeshRenderer>();
    if (r && r->mesh.name == "lamp_pool") pools.push_back(&o);
  });
  const MeshData pool = *MeshLibrary::build("lamp_pool");
  // The height of the highest solid top under (x, z) at or below `y`, metres.
  auto groundUnder = [&](float x, float z, float y) {
    float best = -1e9f;
    for (const Box& b : solid) {
      const float top = b.centre.y + b.half.y;
      if (top <= y + 0.01f && b.contains({x, b.centre.y, z})) best = std::max(best, top);
    }
    return best;
  };
  int warehouses = 0;
  for (const Box& hall : solid) {
    const auto* r = hall.object->get<MeshRenderer>();
    if (!r || r->mesh.name != "building_warehouse") continue;
    ++warehouses;
    SCOPED_TRACE(hall.object->path());
    const Vec3 out = hall.rotation.rotate({0, 0, 1});
    const Vec3 door = hall.centre + out * hall.half.z;
    const SceneObject* lit = nullptr;
    for (const SceneObject* p : pools) {
      const Vec3 d = p->position() - door;
      if (Vec3::dot(d, out) > 0 && Vec3::dot(d, out) < 6 && std::hypot(d.x, d.z) < 6) lit = p;
    }
    ASSERT_NE(lit, nullptr) << "no lamp pool before the door";
    const auto [lo, hi] = worldAabb(*lit, (pool.boundsMin + pool.boundsMax) / 2,
                                    (pool.boundsMax - pool.boundsMin) / 2, true);
    for (const Vec3 c : {Vec3{lo.x, lo.y, lo.z}, Vec3{hi.x, lo.y, lo.z}, Vec3{lo.x, lo.y, hi.z},
                         Vec3{hi.x, lo.y, hi.z}}) {
      EXPECT_FALSE(hall.contains(c, {0, 1, 0})) << "the pool reaches into the building";
      const float gap = lo.y - groundUnder(c.x, c.z, lo.y);
      EXPECT_GE(gap, 0.0f) << "the pool is sunk at " << c.x << " " << c.z;
      EXPECT_LT(gap, 0.06f) << "the pool hangs in the air at " << c.x << " " << c.z;
    }
  }
  EXPECT_EQ(warehouses, 2) << "the level 6 warehouse and the loading yard's shed";
}

// Each signalled junction's four signals: one lit lamp each at every moment; the two that face
// along z agree, so do the two along x, and crossing ways are never both let go (green or
// amber); each runs green, amber, red, green, its green far longer than its amber.
TEST_F(CityPlaces, JunctionSignalsCycleWithCrossingWaysOpposite) {
  headlessPhysics = true;  // the signals need no physics, and nothing here drives
  restart();
  startCityLevel(0);
  SceneObject* signals = find("/City/World/Signals");
  ASSERT_NE(signals, nullptr);
  ASSERT_GE(signals->childCount(), 10u);
  struct Seen {
    std::string last;
    std::vector<std::string> order;  // lamps in the order they came on
    std::map<std::string, int> ticks;
  };
  std::map<const SceneObject*, Seen> seen;
  constexpr int kStep = kFps / 4;              // frames between looks: a quarter second
  for (int look = 0; look < 4 * 50; ++look) {  // 50 s: every lamp of a cycle twice over
    for (const auto& junction : signals->children()) {
      SCOPED_TRACE(junction->path() + " at " + std::to_string(look / 4.0) + " s");
      ASSERT_EQ(junction->childCount(), 4u);
      std::map<bool, std::string> byAxis;  // along z -> the lamp lit
      for (const auto& signal : junction->children()) {
        std::string lit;
        int count = 0;
        for (const char* lamp : {"Red", "Amber", "Green"}) {
          const SceneObject* l = signal->findChild(lamp);
          ASSERT_NE(l, nullptr) << lamp;
          if (l->activeInHierarchy()) {
            lit = lamp;
            ++count;
          }
        }
        ASSERT_EQ(count, 1) << signal->name() << " shows " << count << " lamps";
        const bool alongZ = std::fabs(signal->forward().z) > 0.9f;
        if (auto [it, fresh] = byAxis.try_emplace(alongZ, lit); !fresh) {
          EXPECT_EQ(it->second, lit) << "the two signals of one way disagree";
        }
        Seen& s = seen[signal.get()];
        if (lit != s.last) s.order.push_back(lit);
        s.last = lit;
        ++s.ticks[lit];
      }
      ASSERT_EQ(byAxis.size(), 2u) << "a junction without signals for both ways";
      EXPECT_TRUE(byAxis[true] == "Red" || byAxis[false] == "Red")
          << "crossing ways both let go: " << byAxis[true] << " and " << byAxis[false];
    }
    engine->runFrames(kStep);
  }
  const std::map<std::string, std::string> next{
      {"Green", "Amber"}, {"Amber", "Red"}, {"Red", "Green"}};
  for (const auto& [signal, s] : seen) {
    SCOPED_TRACE(signal->path());
    ASSERT_GE(s.order.size(), 5u) << "the signal does not cycle";
    for (std::size_t i = 1; i < s.order.size(); ++i) {
      EXPECT_EQ(s.order[i], next.at(s.order[i - 1])) << "after " << s.order[i - 1];
    }
    EXPECT_GT(s.ticks.at("Green"), s.ticks.at("Amber") * 2) << "green no longer than amber";
  }
}

}  // namespace
}  // namespace nh
