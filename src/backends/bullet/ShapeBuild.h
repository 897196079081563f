#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace nh {

class Collider;

// A collision shape with the storage it borrows (triangle and height data) kept beside it.
struct ShapeBuild {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::vector<int> indices;
  std::vector<btScalar> floats;  // vertices or heights
  btVector3 offset{0, 0, 0};     // of the shape's centre from the collider's object, local
};

// Builds the shape of one collider, scaled by `scale`; nothing (and an error) for bad data.
ShapeBuild makeShape(const Collider& c, Vec3 scale);
// Mesh and terrain colliders stay static even under a body.
bool alwaysStatic(const Collider& c);

}  // namespace nh
