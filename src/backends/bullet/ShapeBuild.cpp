/*
 * Turns one collider and a scale into a Bullet collision shape, picked by the collider's concrete
 * type. Boxes, spheres and capsules become self-contained shapes, while meshes and terrain first
 * copy their data into the result, because Bullet keeps pointers into it rather than copies. Data
 * that fails a check is reported as an engine error and yields an empty result, so callers must
 * test for a null shape.
 */
#include "backends/bullet/ShapeBuild.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "backends/bullet/BulletMath.h"
#include "platform/components/CapsuleCollider.h"
#include "platform/components/Collider.h"
#include "platform/components/MeshCollider.h"
#include "platform/components/SphereCollider.h"
#include "platform/components/TerrainCollider.h"
#include "platform/core/Engine.h"

namespace nh {

using namespace bulletmath;

bool alwaysStatic(const Collider& c) {
  return dynamic_cast<const MeshCollider*>(&c) || dynamic_cast<const TerrainCollider*>(&c);
}

ShapeBuild makeShape(const Collider& c, Vec3 scale) {
  ShapeBuild s;
  // Returns a fresh, empty result, so data already copied into `s` when a check fails is dropped
  // with it.
  auto error = [&](const std::string& what) {
    c.engine().events().error("physics: " + c.object()->path() + ": " + c.className() + ": " +
                              what);
    return ShapeBuild{};
  };
  if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    // Bullet takes half extents: a size of 4 at scale -0.5 gives 1. The absolute value lets
    // mirrored scales through, and the floor keeps a flat box from having no thickness.
    const Vec3 h{std::max(0.005f, std::fabs(box->size.x * scale.x) / 2),
                 std::max(0.005f, std::fabs(box->size.y * scale.y) / 2),
                 std::max(0.005f, std::fabs(box->size.z * scale.z) / 2)};
    if (!finite(h) || !finite(box->center)) return error("size is not finite");
    const btVector3 offset =
        bt(Vec3{box->center.x * scale.x, box->center.y * scale.y, box->center.z * scale.z});
    s.shape = std::make_unique<btBoxShape>(bt(h));
    s.offset = offset;
  } else if (const auto* ball = dynamic_cast<const SphereCollider*>(&c)) {
    const float r = std::max(0.005f, ball->radius * std::max({scale.x, scale.y, scale.z}));
    if (!std::isfinite(r) || !finite(ball->center)) return error("radius is not finite");
    s.shape = std::make_unique<btSphereShape>(r);
    s.offset = bt(ball->center);
  } else if (const auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
    const float r = std::max(0.005f, cap->radius * std::max(scale.x, scale.z));
    // Bullet's capsule height is only the straight part between the cap centres: height 1.8 with
    // radius 0.3 gives 1.2. A capsule shorter than its two caps gets 0 and acts as a sphere.
    const float h = std::max(0.0f, cap->height * scale.y - 2 * r);
    if (!std::isfinite(r) || !std::isfinite(h)) return error("size is not finite");
    s.shape = std::make_unique<btCapsuleShape>(r, h);
    s.offset = bt(cap->center);
  } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
    const auto n = static_cast<int>(mesh->vertices.size());
    if (mesh->triangles.empty() || mesh->triangles.size() % 3 != 0)
      return error("triangles must be a non-empty list of vertex index triples");
    for (int i : mesh->triangles) {
      if (i < 0 || i >= n) return error("triangle vertex " + std::to_string(i) + " out of range");
    }
    for (Vec3 v : mesh->vertices) {
      if (!finite(v)) return error("vertex is not finite");
      s.floats.insert(s.floats.end(), {v.x * scale.x, v.y * scale.y, v.z * scale.z});
    }
    s.indices = mesh->triangles;
    // The mesh points into `indices` and `floats`, so both must be complete here and must not be
    // resized while the shape lives. Moving the whole result is fine, since a moved vector keeps
    // its buffer.
    s.mesh = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(s.indices.size() / 3),
                                                          s.indices.data(), 3 * sizeof(int), n,
                                                          s.floats.data(), 3 * sizeof(btScalar));
    s.shape = std::make_unique<btBvhTriangleMeshShape>(s.mesh.get(), true);
  } else if (const auto* land = dynamic_cast<const TerrainCollider*>(&c)) {
    if (land->columns < 2 || land->rows < 2 ||
        land->heights.size() !=
            static_cast<std::size_t>(land->columns) * static_cast<std::size_t>(land->rows))
      return error("needs columns x rows heights, at least 2 x 2");
    if (!(land->cellSize > 0) || !std::isfinite(land->cellSize))
      return error("cellSize must be above 0");
    float lo = land->heights[0], hi = land->heights[0];
    for (float h : land->heights) {
      if (!std::isfinite(h)) return error("height is not finite");
      lo = std::min(lo, h);
      hi = std::max(hi, h);
    }
    s.floats.assign(land->heights.begin(), land->heights.end());
    auto terrain = std::make_unique<btHeightfieldTerrainShape>(
        land->columns, land->rows, s.floats.data(), btScalar(1), lo, hi, 1, PHY_FLOAT, false);
    // Bullet's samples lie 1 apart, so the cell size goes into the scaling. With heights from -2
    // to 6 the shape puts its top sample at +4, and the offset of 2 brings it back to 6.
    terrain->setLocalScaling(
        btVector3(land->cellSize * scale.x, scale.y, land->cellSize * scale.z));
    // Bullet centres a heightfield between its lowest and highest sample.
    s.offset = btVector3(0, (lo + hi) / 2 * scale.y, 0);
    s.shape = std::move(terrain);
  }
  // A collider of another type also ends here, with a null shape but no error.
  return s;
}

}  // namespace nh
