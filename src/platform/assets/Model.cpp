/*
 * Lookups and rest-pose geometry for a loaded model. Names are found by a linear scan, so with
 * duplicates the first wins. Positions go from a node's space up its chain of parents, and
 * meshBounds sends each vertex through that walk, so its cost grows with vertices times depth.
 */
#include "platform/assets/Model.h"

#include <algorithm>

namespace nh {

int Model::findNode(std::string_view name) const {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const ModelNode* Model::node(std::string_view name) const {
  const int i = findNode(name);
  return i < 0 ? nullptr : &nodes[static_cast<std::size_t>(i)];
}

int Model::findMaterial(std::string_view name) const {
  for (std::size_t i = 0; i < materials.size(); ++i) {
    if (materials[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

Vec3 Model::toModel(int node, Vec3 point) const {
  // The loader refuses cycles, so the walk up ends at a root.
  for (int i = node; i >= 0 && i < static_cast<int>(nodes.size());) {
    const ModelNode& n = nodes[static_cast<std::size_t>(i)];
    // Scale, then turn, then shift: the result is in the parent's space, where the next round
    // starts.
    point = n.translation +
            n.rotation.rotate({point.x * n.scale.x, point.y * n.scale.y, point.z * n.scale.z});
    i = n.parent;
  }
  return point;
}

bool Model::meshBounds(int node, Vec3& min, Vec3& max) const {
  if (node < 0 || node >= static_cast<int>(nodes.size())) return false;
  const int m = nodes[static_cast<std::size_t>(node)].mesh;
  if (m < 0) return false;
  bool any = false;
  for (const ModelPrimitive& p : meshes[static_cast<std::size_t>(m)].primitives) {
    for (Vec3 v : p.positions) {
      const Vec3 w = toModel(node, v);
      if (!any) {
        // The first vertex seeds both corners; starting from zero would pull the origin into the
        // box.
        min = max = w;
        any = true;
      }
      min = {std::min(min.x, w.x), std::min(min.y, w.y), std::min(min.z, w.z)};
      max = {std::max(max.x, w.x), std::max(max.y, w.y), std::max(max.z, w.z)};
    }
  }
  return any;
}

}  // namespace nh
