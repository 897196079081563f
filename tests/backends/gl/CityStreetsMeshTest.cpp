#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "backends/gl/CityStreetsMesh.h"
#include "platform/EngineFixture.h"
#include "platform/components/Collider.h"
#include "platform/core/SceneObject.h"

namespace nh {
namespace {

// Streets at (0, 0, 100): a road 12 m wide and 200 m long along z whose box tops out at 0, a
// cross street 160 m long along x a metre higher, and a trigger volume that is no road.
class CityStreetsMeshTest : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    owner = std::make_unique<SceneObject>(*engine, "Streets");
    owner->setLocalPosition({0, 0, 100});
    auto add = [this](const char* name, Vec3 at, Vec3 center, Vec3 size, bool trigger) {
      auto o = std::make_unique<SceneObject>(*engine, name);
      o->setLocalPosition(at);
      auto b = std::make_unique<BoxCollider>();
      b->center = center;
      b->size = size;
      b->isTrigger = trigger;
      o->addComponent(std::move(b));
      return owner->addChild(std::move(o));
    };
    main = add("Main", {20, 0, 0}, {0, -1, 0}, {12, 2, 200}, false);
    add("Cross", {0, 1, 40}, {0, -1, 0}, {160, 2, 10}, false);
    add("Zone", {0, 0, 0}, {0, 1, 0}, {4, 2, 4}, true);
  }

  std::unique_ptr<SceneObject> owner;
  SceneObject* main = nullptr;
};

// Each road runs along its box's longer side on its top face, in the owner's space, as wide as
// the box; the lamps stand a metre past its kerbs, every 36 m from 10 m in (28 m along x), on
// alternate sides, and the asphalt is drawn at the road's own height.
TEST_F(CityStreetsMeshTest, RoadsAndLampsFollowTheBoxes) {
  const auto roads = CityStreetsMesh::roads(*owner);
  ASSERT_EQ(roads.size(), 2u) << "the trigger volume is no road";
  const auto near = [](Vec3 a, Vec3 b) { return Vec3::distance(a, b) < 1e-4f; };
  EXPECT_TRUE(near(roads[0].from, {20, 0, -100}) && near(roads[0].to, {20, 0, 100}));
  EXPECT_FLOAT_EQ(roads[0].halfWidth, 6);
  EXPECT_TRUE(near(roads[1].from, {-80, 1, 40}) && near(roads[1].to, {80, 1, 40}));
  EXPECT_FLOAT_EQ(roads[1].halfWidth, 5);

  const MeshData m = CityStreetsMesh::build(roads);
  // Along z: z -90, -54, -18, 18, 54 (5 lamps); along x: x -52, -16, 20, 56 (4 lamps).
  ASSERT_EQ(m.lights.size(), 9u);
  EXPECT_NEAR(m.lights[0].position.x, 20 + 7 - 1.2f, 0.01f);  // head 1.2 m out over the road
  EXPECT_NEAR(m.lights[0].position.z, -90, 0.01f);
  EXPECT_NEAR(m.lights[1].position.x, 20 - 7 + 1.2f, 0.01f);
  EXPECT_NEAR(m.lights[5].position.x, -52, 0.01f);
  EXPECT_NEAR(m.lights[5].position.z, 40 + 6 - 1.2f, 0.01f);
  EXPECT_GT(m.lights[5].position.y, 7) << "the cross street's lamps stand on its surface";
  bool crossDrawnOnItsTop = false;
  for (const MeshVertex& v : m.vertices) {
    if (std::fabs(v.position.x) < 70 && std::fabs(v.position.z - 40) < 4.9f &&
        std::fabs(v.position.y - 1.03f) < 1e-3f) {
      crossDrawnOnItsTop = true;
    }
  }
  EXPECT_TRUE(crossDrawnOnItsTop);
}

// The road pieces carry the lamps' light in their vertices (the renderer then lights them with
// none of the street lamps): bright under a lamp as a lamp lights a surface, dark where no lamp
// reaches; the lamp posts themselves are lit as they stand.
TEST_F(CityStreetsMeshTest, RoadsCarryTheLampLightBakedIn) {
  const MeshData m = CityStreetsMesh::build(CityStreetsMesh::roads(*owner));
  const MeshLight& lamp = m.lights[0];  // over the main road at z -90
  auto brightest = [&](Vec3 at, float within) {
    float best = -1;
    for (const MeshVertex& v : m.vertices) {
      const float dx = v.position.x - at.x, dz = v.position.z - at.z;
      if (v.normal.y > 0.99f && v.position.y < 0.5f && dx * dx + dz * dz <= within * within) {
        best = std::max(best, v.emissive.x / std::max(v.color.x, 1e-6f));
      }
    }
    return best;
  };
  // Straight under the head, 7 m over the road: (1 - 7/22)^2 of the lamp at full facing.
  const float under = brightest(lamp.position, 2.5f);
  const float expected = MeshLight::kStrength * lamp.color.x *
                         std::pow(1 - (lamp.position.y - 0.02f) / lamp.range, 2.0f);
  EXPECT_NEAR(under, expected, expected * 0.2f) << "the road under a lamp";
  EXPECT_NEAR(brightest({20, 0, -72}, 2.5f), 0, 0.02f) << "half way to the next lamp, 28 m off";
  std::size_t baked = 0, lit = 0;
  for (const MeshPart& p : m.parts) (p.lampsBaked ? baked : lit) += 1;
  EXPECT_GT(baked, 10u) << "every 20 m road piece";
  EXPECT_GE(lit, 1u) << "the lamp posts and the decks take the lamps as they stand";
}

// The renderer caches the mesh by a key of its roads: a moved road makes a new key.
TEST_F(CityStreetsMeshTest, KeyFollowsTheRoads) {
  const std::string before = CityStreetsMesh::key("city_streets", *owner);
  EXPECT_NE(before, "city_streets");
  EXPECT_EQ(CityStreetsMesh::key("city_streets", *owner), before);
  main->setLocalPosition({22, 0, 0});
  EXPECT_NE(CityStreetsMesh::key("city_streets", *owner), before);
  EXPECT_EQ(CityStreetsMesh::key("box", *owner), "box");
}

}  // namespace
}  // namespace nh
