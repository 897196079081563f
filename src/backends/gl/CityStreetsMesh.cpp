#include "backends/gl/CityStreetsMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "backends/gl/MeshBuilder.h"
#include "backends/gl/MeshKey.h"
#include "backends/gl/PropMeshes.h"
#include "platform/components/Collider.h"
#include "platform/core/SceneObject.h"

namespace nh {

namespace {

// Linear colours of the night streets.
constexpr Vec3 kAsphalt{0.1f, 0.1f, 0.11f};
constexpr Vec3 kLaneWhite{0.55f, 0.55f, 0.5f};
constexpr Vec3 kLampGlow{1.0f, 0.78f, 0.45f};  // sodium-warm street light

// A road strip from `from` to `to` (on the ground), tessellated finely enough for the lamps'
// pools of light to be baked in its vertices; `firstStep` counts the 4 m steps of the road
// before it, so its lane dashes run on.
void roadStrip(MeshBuilder& b, Vec3 from, Vec3 to, float y, float halfWidth,
               const std::vector<MeshLight>& lamps, int firstStep) {
  const Vec3 dir = (to - from).normalized();
  const Vec3 side = cross(Vec3::up(), dir).normalized();
  const float len = distance(from, to);
  const int steps = std::max(1, static_cast<int>(len / 4.0f));
  // A road vertex: its colour holds the pools of light the lamps leave on the asphalt, and its
  // emissive every lamp's light on that colour as the world shader lights a surface, added unlit.
  auto vertexAt = [&](Vec3 p, Vec3 base) {
    Vec3 color = base, light;
    for (const auto& l : lamps) {
      const float dx = l.position.x - p.x, dz = l.position.z - p.z;
      const float flat2 = dx * dx + dz * dz;
      if (flat2 <= 16.0f * 16.0f) {
        const float f = 1.0f - std::sqrt(flat2) / 16.0f;
        color += l.color * (f * f * 0.35f);
      }
      const Vec3 d = l.position - p;
      if (d.lengthSquared() >= l.range * l.range) continue;
      const float dist = d.length();
      const float fall = std::clamp(1.0f - dist / l.range, 0.0f, 1.0f);
      const float facing = std::max(d.y / std::max(dist, 1e-3f), 0.0f);
      light += l.color * (fall * fall * facing * MeshLight::kStrength);
    }
    return MeshVertex{
        p, Vec3::up(), color, {color.x * light.x, color.y * light.y, color.z * light.z}};
  };
  constexpr std::array<float, 4> kAcross{-1.0f, -0.02f, 0.02f, 1.0f};
  for (int s = 0; s < steps; ++s) {
    const float t0 = len * static_cast<float>(s) / static_cast<float>(steps);
    const float t1 = len * static_cast<float>(s + 1) / static_cast<float>(steps);
    const bool dash = ((firstStep + s) % 3) == 0;
    for (std::size_t k = 0; k + 1 < kAcross.size(); ++k) {
      const Vec3 a0 = from + dir * t0 + side * (kAcross[k] * halfWidth);
      const Vec3 a1 = from + dir * t0 + side * (kAcross[k + 1] * halfWidth);
      const Vec3 b0 = from + dir * t1 + side * (kAcross[k] * halfWidth);
      const Vec3 b1 = from + dir * t1 + side * (kAcross[k + 1] * halfWidth);
      const Vec3 base = (k == 1) ? (dash ? kLaneWhite : kAsphalt) : kAsphalt;
      const Vec3 up{0, y, 0};
      // Winding for +Y: a0, b0, b1, a1 with side pointing to -X of the direction of travel.
      Vec3 q[4] = {a0 + up, b0 + up, b1 + up, a1 + up};
      if (cross(q[1] - q[0], q[2] - q[0]).y < 0) std::swap(q[1], q[3]);
      const std::uint32_t i = static_cast<std::uint32_t>(b.data().vertices.size());
      for (const Vec3& p : q) b.data().vertices.push_back(vertexAt(p, base));
      b.data().indices.insert(b.data().indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    }
  }
}

bool alongZ(const CityStreetsMesh::Road& r) {
  return std::fabs(r.to.z - r.from.z) >= std::fabs(r.to.x - r.from.x);
}

}  // namespace

std::vector<CityStreetsMesh::Road> CityStreetsMesh::roads(const SceneObject& owner) {
  std::vector<Road> out;
  const Vec3 origin = owner.position();
  for (const auto& child : owner.children()) {
    const auto* c = child->get<BoxCollider>();
    if (!c || c->isTrigger) continue;
    const Vec3 s = child->localScale();
    const Vec3 size{c->size.x * std::fabs(s.x), c->size.y * std::fabs(s.y),
                    c->size.z * std::fabs(s.z)};
    const Vec3 mid = child->position() - origin +
                     Vec3{c->center.x * s.x, c->center.y * s.y + size.y / 2, c->center.z * s.z};
    if (size.z >= size.x) {
      out.push_back({mid - Vec3{0, 0, size.z / 2}, mid + Vec3{0, 0, size.z / 2}, size.x / 2});
    } else {
      out.push_back({mid - Vec3{size.x / 2, 0, 0}, mid + Vec3{size.x / 2, 0, 0}, size.z / 2});
    }
  }
  return out;
}

MeshData CityStreetsMesh::build(const std::vector<Road>& roads) {
  if (roads.empty()) return placeholder();
  MeshBuilder b;
  // Lamps first, so the road strips can bake their pools of light: a metre past the kerb, every
  // 36 m, on alternate sides.
  MeshBuilder lampPosts;
  for (const Road& r : roads) {
    int n = 0;
    const bool z = alongZ(r);
    const float start = z ? r.from.z + 10 : r.from.x + 28, end = z ? r.to.z - 10 : r.to.x - 10;
    for (float t = start; t < end; t += 36, ++n) {
      const float s = (n % 2 == 0) ? 1.0f : -1.0f;
      const float out = s * (r.halfWidth + 1.0f);
      if (z) {
        PropMeshes::streetLamp(lampPosts, {r.from.x + out, r.from.y, t}, {-s, 0, 0});
      } else {
        PropMeshes::streetLamp(lampPosts, {t, r.from.y, r.from.z + out}, {0, 0, -s});
      }
    }
  }
  const std::vector<MeshLight> lamps = lampPosts.data().lights;

  // Roads, cut into 20 m pieces so each is culled on its own and lit only by the lamps that
  // reach it (the renderer draws neighbours lit alike in one go); the cross streets a centimetre
  // over the others where they meet.
  constexpr float kPiece = 20;  // metres
  for (const Road& r : roads) {
    const Vec3 dir = (r.to - r.from).normalized();
    const float len = distance(r.from, r.to);
    const float y = alongZ(r) ? 0.02f : 0.03f;
    for (float t = 0; t < len; t += kPiece) {
      b.beginPart(true);
      roadStrip(b, r.from + dir * t, r.from + dir * std::min(t + kPiece, len), y, r.halfWidth,
                lamps, static_cast<int>(t / 4.0f));
    }
  }
  // The decks over the main road's underpass (x = 0, z = 150) and the quarry road's tunnel, 7 m
  // up; their walls are the scene's, drawn where they collide.
  b.beginPart();
  b.box({0, 7.5f, 150}, {70, 1.2f, 10}, {0.2f, 0.2f, 0.21f});
  b.beginPart();
  b.box({-220, 7.5f, -40}, {17, 1.0f, 40}, {0.15f, 0.15f, 0.15f});
  for (float z = -56; z <= -24; z += 8) {
    b.box({-220, 6.9f, z}, {1.5f, 0.1f, 0.5f}, {1, 0.9f, 0.7f}, kLampGlow * 1.5f);
  }
  // The lamp posts as parts of their own, cut into 12-lamp runs so culling keeps working on them.
  MeshData posts = lampPosts.finish();
  MeshData& d = b.data();
  const auto base = static_cast<std::uint32_t>(d.vertices.size());
  b.beginPart();
  d.vertices.insert(d.vertices.end(), posts.vertices.begin(), posts.vertices.end());
  const std::size_t perLamp = posts.indices.size() / std::max<std::size_t>(1, lamps.size());
  for (std::size_t k = 0; k < posts.indices.size(); ++k) {
    if (perLamp > 0 && k % (perLamp * 12) == 0) b.beginPart();
    d.indices.push_back(posts.indices[k] + base);
  }
  d.lights = lamps;
  return b.finish();
}

MeshData CityStreetsMesh::placeholder() {
  MeshBuilder b;
  roadStrip(b, {0, 0, -6}, {0, 0, 6}, 0.02f, 6, {}, 0);
  return b.finish();
}

std::string CityStreetsMesh::key(const std::string& name, const SceneObject& owner) {
  if (name != kName) return name;
  // The bits of every road.
  MeshKey k;
  for (const Road& r : roads(owner)) {
    for (float v : {r.from.x, r.from.y, r.from.z, r.to.x, r.to.y, r.to.z, r.halfWidth}) k.add(v);
  }
  return k.text(name);
}

}  // namespace nh
