#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backends/gl/CityBlocksMesh.h"
#include "platform/EngineFixture.h"
#include "platform/components/Collider.h"
#include "platform/core/SceneObject.h"

namespace nh {
namespace {

std::unique_ptr<BoxCollider> box(Vec3 center, Vec3 size, bool trigger = false) {
  auto b = std::make_unique<BoxCollider>();
  b->center = center;
  b->size = size;
  b->isTrigger = trigger;
  return b;
}

// An owner at (100, 0, 50) with two blocks: a kerbed one carrying a building 12 m high and a
// trigger volume, and a yard with no pavement of its own carrying a scaled shed.
class CityBlocksMeshTest : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    owner = std::make_unique<SceneObject>(*engine, "Blocks");
    owner->setLocalPosition({100, 0, 50});
    auto kerbed = std::make_unique<SceneObject>(*engine, "Block0");
    kerbed->setLocalPosition({10, 0, 0});
    kerbed->addComponent(box({0, -0.425f, 0}, {20, 1.15f, 30}));  // top 0.15 m over the road
    auto building = std::make_unique<SceneObject>(*engine, "Building0");
    building->setLocalPosition({2, 0.15f, -3});
    building->addComponent(box({0, 6, 0}, {8, 12, 10}));
    tower = kerbed->addChild(std::move(building));
    auto zone = std::make_unique<SceneObject>(*engine, "Zone");
    zone->addComponent(box({0, 2, 0}, {4, 4, 4}, true));
    kerbed->addChild(std::move(zone));
    owner->addChild(std::move(kerbed));
    auto yard = std::make_unique<SceneObject>(*engine, "Yard");
    yard->setLocalPosition({-20, 0, 0});
    auto shed = std::make_unique<SceneObject>(*engine, "Shed");
    shed->setLocalScale({2, 1, 1});
    shed->addComponent(box({0, 3, 0}, {5, 6, 4}));
    yard->addChild(std::move(shed));
    owner->addChild(std::move(yard));
  }

  std::unique_ptr<SceneObject> owner;
  SceneObject* tower = nullptr;
};

// The boxes are read from the colliders in the owner's space, the physics' scale applied; a
// trigger volume is no building, and a block without a collider has no pavement.
TEST_F(CityBlocksMeshTest, BlocksAreTheCollidersInTheOwnersSpace) {
  const auto blocks = CityBlocksMesh::blocks(*owner);
  ASSERT_EQ(blocks.size(), 2u);
  const auto near = [](Vec3 a, Vec3 b) { return Vec3::distance(a, b) < 1e-4f; };
  EXPECT_TRUE(near(blocks[0].pavement.base, {10, -1.0f, 0}));
  EXPECT_TRUE(near(blocks[0].pavement.size, {20, 1.15f, 30}));
  ASSERT_EQ(blocks[0].buildings.size(), 1u) << "the trigger volume counts as a building";
  EXPECT_TRUE(near(blocks[0].buildings[0].base, {12, 0.15f, -3}));
  EXPECT_TRUE(near(blocks[0].buildings[0].size, {8, 12, 10}));
  EXPECT_EQ(blocks[1].pavement.size.y, 0);
  ASSERT_EQ(blocks[1].buildings.size(), 1u);
  EXPECT_TRUE(near(blocks[1].buildings[0].size, {10, 6, 4}));

  // Drawn as a part per pavement and per building (each lit and culled on its own): the kerbed
  // pavement's top at 0.15 m, the tower up to 12.15, the shed to 6.
  const MeshData m = CityBlocksMesh::build(blocks);
  ASSERT_EQ(m.parts.size(), 3u);
  EXPECT_NEAR(m.parts[0].boundsMax.y, 0.15f, 0.02f);
  EXPECT_NEAR(m.parts[0].boundsMin.y, 0.01f, 0.02f);
  EXPECT_NEAR(m.parts[1].boundsMax.y, 12.15f, 0.6f);
  EXPECT_NEAR(m.parts[2].boundsMax.y, 6.0f, 0.6f);
}

// The renderer caches the mesh by a key of its boxes: a moved building makes a new key, so the
// picture follows the colliders; other meshes keep their names.
TEST_F(CityBlocksMeshTest, KeyFollowsTheBoxes) {
  const std::string before = CityBlocksMesh::key("city_blocks", *owner);
  EXPECT_NE(before, "city_blocks");
  EXPECT_EQ(CityBlocksMesh::key("city_blocks", *owner), before);
  tower->setLocalPosition({2, 0.15f, -2});
  EXPECT_NE(CityBlocksMesh::key("city_blocks", *owner), before);
  EXPECT_EQ(CityBlocksMesh::key("truck_0", *owner), "truck_0");
}

}  // namespace
}  // namespace nh
