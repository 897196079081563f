#include "backends/gl/CityBlocksMesh.h"

#include <cmath>
#include <cstdint>

#include "backends/gl/MeshBuilder.h"
#include "backends/gl/MeshKey.h"
#include "backends/gl/PropMeshes.h"
#include "platform/components/Collider.h"
#include "platform/core/SceneObject.h"

namespace nh {

namespace {

constexpr Vec3 kPavement{0.096f, 0.096f, 0.09f};

// The collider's box as it stands in the world, moved into the owner's space (no rotation).
bool boxOf(const SceneObject& o, Vec3 origin, CityBlocksMesh::Box& out) {
  const auto* c = o.get<BoxCollider>();
  if (!c || c->isTrigger) return false;
  const Vec3 s = o.worldScale();
  const Vec3 size{c->size.x * std::abs(s.x), c->size.y * std::abs(s.y), c->size.z * std::abs(s.z)};
  const Vec3 centre = o.position() + Vec3{c->center.x * s.x, c->center.y * s.y, c->center.z * s.z};
  out = {centre - origin - Vec3{0, size.y / 2, 0}, size};
  return true;
}

}  // namespace

std::vector<CityBlocksMesh::Block> CityBlocksMesh::blocks(const SceneObject& owner) {
  std::vector<Block> out;
  const Vec3 origin = owner.position();
  for (const auto& child : owner.children()) {
    Block b;
    boxOf(*child, origin, b.pavement);
    for (const auto& grand : child->children()) {
      Box box;
      if (boxOf(*grand, origin, box)) b.buildings.push_back(box);
    }
    if (b.pavement.size.y > 0 || !b.buildings.empty()) out.push_back(std::move(b));
  }
  return out;
}

MeshData CityBlocksMesh::build(const std::vector<Block>& blocks) {
  if (blocks.empty()) return placeholder();
  MeshBuilder b;
  for (const Block& block : blocks) {
    b.beginPart();
    const Box& p = block.pavement;
    if (p.size.y > 0) {
      // Only the top 0.14 m shows over the road; the rest of the kerb box is underground.
      const float top = p.base.y + p.size.y;
      const float h = std::min(p.size.y, 0.14f);
      b.box({p.base.x, top - h / 2, p.base.z}, {p.size.x, h, p.size.z}, kPavement);
    }
    for (const Box& s : block.buildings) {
      // A part each, so a building is lit only by the lamps near it, and culled on its own.
      b.beginPart();
      // Where it stands picks its windows: decimetres of its footprint's middle.
      // (unsigned arithmetic: the products wrap)
      const auto dx = static_cast<std::uint32_t>(std::lround(s.base.x * 10));
      const auto dz = static_cast<std::uint32_t>(std::lround(s.base.z * 10));
      const std::uint32_t seed = (dx * 73856093u) ^ (dz * 19349663u);
      // Low buildings are shops, tall ones offices, the rest flats.
      const auto kind = s.size.y < 14   ? PropMeshes::Building::Shop
                        : s.size.y > 28 ? PropMeshes::Building::Office
                                        : PropMeshes::Building::Flats;
      PropMeshes::building(b, s.base, s.size, seed, kind);
    }
  }
  return b.finish();
}

MeshData CityBlocksMesh::placeholder() {
  return build({Block{{{0, -1, 0}, {2, 1.15f, 2}}, {}}});
}

std::string CityBlocksMesh::key(const std::string& name, const SceneObject& owner) {
  if (name != kName) return name;
  // The bits of every box.
  MeshKey k;
  auto addBox = [&k](const Box& b) {
    for (float v : {b.base.x, b.base.y, b.base.z, b.size.x, b.size.y, b.size.z}) k.add(v);
  };
  for (const Block& b : blocks(owner)) {
    addBox(b.pavement);
    for (const Box& s : b.buildings) addBox(s);
    k.add(-1.0f);  // a block's end, so boxes moved between blocks change the key
  }
  return k.text(name);
}

}  // namespace nh
