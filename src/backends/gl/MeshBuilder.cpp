/*
 * Turns simple shapes into vertex and index lists, then cuts the indices into parts with their own
 * bounds. Shapes append through vertex() and number their triangles from the first index it
 * returns, so the vertices of a face must be pushed in a row. A part is simply the indices added
 * since partStart_, so beginPart() has to come before the shapes it groups. finish() closes the
 * last run, merges the bounds and hands the mesh over.
 */
#include "backends/gl/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nh {

float MeshBuilder::hash01(std::uint32_t a, std::uint32_t b) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  // Keeps 24 bits, which a float holds exactly; both 0 and 1 can come out, so scaling the result
  // to an array index needs a clamp.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

std::uint32_t MeshBuilder::vertex(Vec3 p, Vec3 n, Vec3 color, Vec3 emissive) {
  data_.vertices.push_back({p, n, color, emissive});
  return static_cast<std::uint32_t>(data_.vertices.size() - 1);
}

// The normal comes from a, b and c alone, so d should lie in their plane. The corners are not
// shared with neighbouring faces, which keeps the edges sharp.
void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 color, Vec3 emissive) {
  const Vec3 n = cross(b - a, c - a).normalized();
  const std::uint32_t i = vertex(a, n, color, emissive);
  vertex(b, n, color, emissive);
  vertex(c, n, color, emissive);
  vertex(d, n, color, emissive);
  data_.indices.insert(data_.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

void MeshBuilder::panel(Vec3 center, Vec3 outward, float width, float height, Vec3 color,
                        Vec3 emissive) {
  // cross(across, up) is `outward`, so the winding faces it.
  const Vec3 across = cross(Vec3::up(), outward) * (width / 2);
  const Vec3 up = Vec3::up() * (height / 2);
  quad(center - across - up, center + across - up, center + across + up, center - across + up,
       color, emissive);
}

void MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 color, Vec3 emissive) {
  const Vec3 n = cross(b - a, c - a).normalized();
  const std::uint32_t i = vertex(a, n, color, emissive);
  vertex(b, n, color, emissive);
  vertex(c, n, color, emissive);
  data_.indices.insert(data_.indices.end(), {i, i + 1, i + 2});
}

void MeshBuilder::box(Vec3 center, Vec3 size, Vec3 color, Vec3 emissive) {
  box(center, size, 0, color, emissive);
}

void MeshBuilder::box(Vec3 center, Vec3 size, float yawDegrees, Vec3 color, Vec3 emissive) {
  const Quat q = Quat::fromAxisAngle(Vec3::up(), yawDegrees);
  const Vec3 x = q.rotate(Vec3::right()) * (size.x / 2);
  const Vec3 y = Vec3::up() * (size.y / 2);
  const Vec3 z = q.rotate(Vec3::forward()) * (size.z / 2);
  // Each face: its centre offset n and two axes u, v with cross(u, v) along n.
  const struct {
    Vec3 n, u, v;
  } faces[] = {{x, y, z}, {-x, z, y}, {y, z, x}, {-y, x, z}, {z, x, y}, {-z, y, x}};
  for (const auto& f : faces) {
    const Vec3 c = center + f.n;
    quad(c - f.u - f.v, c + f.u - f.v, c + f.u + f.v, c - f.u + f.v, color, emissive);
  }
}

void MeshBuilder::cylinder(Vec3 a, Vec3 b, float radius, int segments, Vec3 color, Vec3 emissive) {
  const Vec3 axis = (b - a).normalized();
  // The cross product with up shrinks to zero as the axis nears vertical, so a steep axis takes
  // right as its helper instead.
  const Vec3 helper = std::abs(axis.y) < 0.9f ? Vec3::up() : Vec3::right();
  const Vec3 u = cross(helper, axis).normalized();
  const Vec3 v = cross(axis, u);
  auto rim = [&](int k) {
    const float t =
        2 * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(segments);
    return u * (std::cos(t) * radius) + v * (std::sin(t) * radius);
  };
  for (int k = 0; k < segments; ++k) {
    const Vec3 r0 = rim(k), r1 = rim(k + 1);
    // Side face, then the two cap triangles (as degenerate quads to keep one path).
    const Vec3 p0 = a + r0, p1 = a + r1, p2 = b + r1, p3 = b + r0;
    // Side normals point away from the axis at each rim point, so neighbouring segments agree
    // along their shared edge and the side shades as round.
    const Vec3 n0 = r0.normalized(), n1 = r1.normalized();
    const std::uint32_t i = vertex(p0, n0, color, emissive);
    vertex(p1, n1, color, emissive);
    vertex(p2, n1, color, emissive);
    vertex(p3, n0, color, emissive);
    if (dot(cross(p1 - p0, p2 - p0), r0 + r1) >= 0) {
      data_.indices.insert(data_.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    } else {
      data_.indices.insert(data_.indices.end(), {i, i + 2, i + 1, i, i + 3, i + 2});
    }
    // Caps get their own vertices because their normals run along the axis. Each segment thus adds
    // 10 vertices and 12 indices: 8 segments make 80 and 96.
    for (const auto& [c, n] : {std::pair{a, -axis}, std::pair{b, axis}}) {
      Vec3 q0 = c + r0, q1 = c + r1;
      if (dot(cross(q0 - c, q1 - c), n) < 0) std::swap(q0, q1);
      const std::uint32_t j = vertex(c, n, color, emissive);
      vertex(q0, n, color, emissive);
      vertex(q1, n, color, emissive);
      data_.indices.insert(data_.indices.end(), {j, j + 1, j + 2});
    }
  }
}

void MeshBuilder::closePart() {
  const auto end = static_cast<std::uint32_t>(data_.indices.size());
  // With no new indices there is no part, so a beginPart() before the first shape, or two in a
  // row, leaves no empty entry.
  if (end == partStart_) return;
  MeshPart part;
  part.firstIndex = partStart_;
  part.indexCount = end - partStart_;
  part.lampsBaked = lampsBaked_;
  // Starts inside out so that the first vertex sets both corners. Going through the indices counts
  // just the vertices this part draws.
  part.boundsMin = {1e30f, 1e30f, 1e30f};
  part.boundsMax = {-1e30f, -1e30f, -1e30f};
  for (std::uint32_t k = partStart_; k < end; ++k) {
    const Vec3 p = data_.vertices[data_.indices[k]].position;
    part.boundsMin = {std::min(part.boundsMin.x, p.x), std::min(part.boundsMin.y, p.y),
                      std::min(part.boundsMin.z, p.z)};
    part.boundsMax = {std::max(part.boundsMax.x, p.x), std::max(part.boundsMax.y, p.y),
                      std::max(part.boundsMax.z, p.z)};
  }
  data_.parts.push_back(part);
  partStart_ = end;
}

void MeshBuilder::beginPart(bool lampsBaked) {
  // Must run before the flag changes, as closePart() stamps the current flag on the part that is
  // ending.
  closePart();
  lampsBaked_ = lampsBaked;
}

MeshData MeshBuilder::finish() {
  closePart();
  data_.boundsMin = {1e30f, 1e30f, 1e30f};
  data_.boundsMax = {-1e30f, -1e30f, -1e30f};
  for (const auto& p : data_.parts) {
    data_.boundsMin = {std::min(data_.boundsMin.x, p.boundsMin.x),
                       std::min(data_.boundsMin.y, p.boundsMin.y),
                       std::min(data_.boundsMin.z, p.boundsMin.z)};
    data_.boundsMax = {std::max(data_.boundsMax.x, p.boundsMax.x),
                       std::max(data_.boundsMax.y, p.boundsMax.y),
                       std::max(data_.boundsMax.z, p.boundsMax.z)};
  }
  // Without parts the merged bounds would stay inside out at 1e30 and -1e30, so they become zero.
  if (data_.parts.empty()) data_.boundsMin = data_.boundsMax = {};
  MeshData out = std::move(data_);
  // Clears the lights and the translucent and water flags along with the geometry, and the index
  // start returns to 0 to match, so the builder can begin another mesh.
  data_ = {};
  partStart_ = 0;
  return out;
}

}  // namespace nh
