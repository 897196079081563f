#pragma once

#include <vector>

#include "platform/components/Collider.h"

namespace nh {

// A fixed triangle mesh: roads, kerbs, ramps, buildings. Always static, whatever body it is under.
class MeshCollider : public Collider {
 public:
  std::vector<Vec3> vertices;  // local, metres
  std::vector<int> triangles;  // three vertex indexes per triangle

  static void describe(ClassBuilder<MeshCollider>& c) {
    c.field("vertices", &MeshCollider::vertices).field("triangles", &MeshCollider::triangles);
  }
};

}  // namespace nh
