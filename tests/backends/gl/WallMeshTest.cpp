#include <gtest/gtest.h>

#include <memory>

#include "backends/gl/WallMesh.h"
#include "platform/EngineFixture.h"
#include "platform/components/MeshCollider.h"
#include "platform/core/SceneObject.h"

namespace nh {
namespace {

// Two upright panels of a wall, 4 m long each, the second with a triangle that names a vertex
// the collider does not have.
std::unique_ptr<MeshCollider> wall() {
  auto m = std::make_unique<MeshCollider>();
  m->vertices = {{0, -2, 0}, {0, 1.6f, 0}, {4, -2, 0}, {4, 1.6f, 0}, {8, -2, 1}, {8, 1.6f, 1}};
  m->triangles = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4, 2, 5, 9};
  return m;
}

// What stops a truck is what is drawn: every good collider triangle on both sides (a driver
// meets the wall from either), at the collider's own corners; a bad one is left out; a collider
// with no good triangle draws the placeholder panel.
TEST(WallMeshTest, EveryColliderTriangleIsDrawnOnBothSides) {
  const auto w = wall();
  const MeshData m = WallMesh::build(*w);
  ASSERT_EQ(m.indices.size(), 4u * 2 * 3);
  for (std::size_t t = 0; t < 4; ++t) {
    SCOPED_TRACE(t);
    const MeshVertex& front = m.vertices[m.indices[t * 6]];
    const MeshVertex& back = m.vertices[m.indices[t * 6 + 3]];
    EXPECT_NEAR(Vec3::dot(front.normal, back.normal), -1, 1e-4f) << "not two-sided";
    EXPECT_NEAR(std::fabs(front.normal.y), 0, 1e-4f) << "not upright";
    for (std::size_t k = 0; k < 3; ++k) {
      const Vec3 p = m.vertices[m.indices[t * 6 + k]].position;
      bool corner = false;
      for (const Vec3& v : w->vertices) corner = corner || Vec3::distance(p, v) < 1e-5f;
      EXPECT_TRUE(corner) << "a drawn corner the collider does not have";
    }
  }
  auto bad = wall();
  bad->triangles = {0, 1, 7};
  EXPECT_EQ(WallMesh::build(*bad).vertices.size(), WallMesh::placeholder().vertices.size());
}

// The renderer keys a wall by its collider's corners: equal walls share a mesh, a moved corner
// makes a new one, and the mesh built for the key is the wall's.
class WallMeshKeys : public enginetest::EngineFixture {};

TEST_F(WallMeshKeys, KeysFollowTheCorners) {
  SceneObject a(*engine, "A"), b(*engine, "B"), c(*engine, "C"), bare(*engine, "Bare");
  for (SceneObject* o : {&a, &b, &c}) o->addComponent(wall());
  c.get<MeshCollider>()->vertices[3].y += 0.1f;
  EXPECT_EQ(WallMesh::key("wall", a), WallMesh::key("wall", b));
  EXPECT_NE(WallMesh::key("wall", a), WallMesh::key("wall", c));
  EXPECT_NE(WallMesh::key("wall", a), "wall");
  EXPECT_EQ(WallMesh::key("wall", bare), "wall");
  EXPECT_EQ(WallMesh::key("terrain", a), "terrain");
  EXPECT_EQ(WallMesh::buildFor(a).indices.size(), WallMesh::build(*wall()).indices.size());
}

}  // namespace
}  // namespace nh
