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
    c.field("vertices", &MeshCollider::vertices)
        .field("triangles", &MeshCollider::triangles)
        .check([](const MeshCollider& m, const FaultReport& fault) {
          if (m.triangles.empty() || m.triangles.size() % 3 != 0) {
            fault("triangles", "needs vertex index triples, has " +
                                   std::to_string(m.triangles.size()) + " indexes");
            return;
          }
          const auto n = m.vertices.size();
          for (std::size_t i = 0; i < m.triangles.size(); ++i) {
            const int v = m.triangles[i];
            if (v < 0 || static_cast<std::size_t>(v) >= n) {
              // One line for the first: a generator's off-by-one repeats on every triangle.
              fault("triangles", "element " + std::to_string(i) + ": vertex " + std::to_string(v) +
                                     " out of range (" + std::to_string(n) + " vertices)");
              return;
            }
          }
        });
  }
};

}  // namespace nh
