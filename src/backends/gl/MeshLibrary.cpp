/*
 * Builds meshes as vertex data in code, found by name. A request passes the catalog check, then
 * three families of builders, then the table here, whose functions fill a MeshBuilder and return
 * what finish() gives. Meshes shaped by their owning object go through keyFor and buildFor
 * instead; the table holds placeholders for them. The off-road functions share one route table:
 * nearestOnRoute feeds the ground height, the track's colour and the placing of rocks, so moving a
 * route point moves all three together.
 */
#include "backends/gl/MeshLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numbers>
#include <string>

#include "backends/gl/CityBlocksMesh.h"
#include "backends/gl/CityStreetsMesh.h"
#include "backends/gl/CountryMeshes.h"
#include "backends/gl/MeshBuilder.h"
#include "backends/gl/PropMeshes.h"
#include "backends/gl/TerrainMesh.h"
#include "backends/gl/VehicleMeshes.h"
#include "backends/gl/WallMesh.h"
#include "platform/components/MeshCatalog.h"

namespace nh {

namespace {

// Linear colours of the night world.
constexpr Vec3 kAsphalt{0.1f, 0.1f, 0.11f};
constexpr Vec3 kGrass{0.05f, 0.09f, 0.04f};

// The off-road route's centre line: the stage spawns and checkpoints, ground heights in metres.
constexpr std::array<Vec3, 12> kOffroadRoute{{{1150, 1.0f, 180},
                                              {1217, 1.5f, 210},
                                              {1320, 3.5f, 262},
                                              {1419, 4.5f, 275},
                                              {1517, 5.5f, 244},
                                              {1617, 7.5f, 186},
                                              {1720, 9.5f, 136},
                                              {1819, 10.5f, 126},
                                              {1917, 11.5f, 160},
                                              {2018, 13.5f, 219},
                                              {2120, 15.5f, 267},
                                              {2300, 17.5f, 265}}};

// Distance in the ground plane from (x, z) to the route, and the route's height there.
std::pair<float, float> nearestOnRoute(float x, float z) {
  // Starts beyond any real distance, so the first segment is taken. On a tie the strict comparison
  // below keeps the earlier segment.
  float best = 1e30f, height = 0;
  for (std::size_t i = 0; i + 1 < kOffroadRoute.size(); ++i) {
    const Vec3 a = kOffroadRoute[i], b = kOffroadRoute[i + 1];
    const float ex = b.x - a.x, ez = b.z - a.z;
    // Projects the point onto the segment as a fraction of its length; neighbouring route points
    // must differ in x or z, or this divides by zero. For (1183.5, 195) on the first segment t is
    // 0.5, so the height is halfway from 1.0 to 1.5, or 1.25.
    float t = ((x - a.x) * ex + (z - a.z) * ez) / (ex * ex + ez * ez);
    // Without the clamp a point beyond a segment's end would measure to the endless line and get a
    // height outside the two end heights.
    t = std::clamp(t, 0.0f, 1.0f);
    const float px = a.x + ex * t, pz = a.z + ez * t;
    const float d = std::hypot(x - px, z - pz);
    if (d < best) {
      best = d;
      height = a.y + (b.y - a.y) * t;
    }
  }
  return {best, height};
}

// Lays the terrain as 13 by 3 tiles, covering x 1100 to 2400 and z 0 to 450. Tiles take heights
// from the same function of world position, so they agree along shared edges.
MeshData offroadHills() {
  MeshBuilder b;
  auto color = [](Vec3 p) {
    const float d = nearestOnRoute(p.x, p.z).first;
    // Full dirt up to 4 m from the centre line, half at 6 m, only grass from 8 m, which is also
    // where offroadHeight starts to rise.
    const float track = std::clamp(1.0f - (d - 4.0f) / 4.0f, 0.0f, 1.0f);
    const Vec3 dirt{0.16f, 0.12f, 0.08f};
    return lerp(kGrass, dirt, track);
  };
  for (float x = 1100; x < 2350; x += 100) {
    for (float z = 0; z < 450; z += 150) {
      b.beginPart();
      b.heightGrid(x, z, x + 100, z + 150, 20, 30, MeshLibrary::offroadHeight, color);
    }
  }
  // A few rocks and shrubs beside the track, placed on the surface.
  b.beginPart();
  for (std::uint32_t k = 0; k < 220; ++k) {
    // The second argument of hash01 differs for each property, so position, size, colour and turn
    // do not follow one another.
    const float x = 1100 + 1250 * MeshBuilder::hash01(k, 5), z = 450 * MeshBuilder::hash01(k, 9);
    // The widest rock reaches about 2.2 m from its centre, so this keeps them off the full-dirt
    // strip.
    if (nearestOnRoute(x, z).first < 10) continue;
    const float s = 1.0f + 2.5f * MeshBuilder::hash01(k, 13);
    const Vec3 c =
        MeshBuilder::hash01(k, 17) < 0.5f ? Vec3{0.1f, 0.1f, 0.09f} : Vec3{0.03f, 0.07f, 0.03f};
    // The centre sits 0.35 s above the ground but the box is s high, so 0.15 s is sunk and its
    // foot does not float on a slope.
    b.box({x, MeshLibrary::offroadHeight(x, z) + s * 0.35f, z}, {s, s, s * 0.8f},
          MeshBuilder::hash01(k, 21) * 90, c);
  }
  return b.finish();
}

// Eight strips side by side make the square. The corner order turns the face up, as in the other
// ground quads here.
MeshData riverPlane() {
  MeshBuilder b;
  const Vec3 water{0.02f, 0.05f, 0.09f};
  // A unit square, stretched by its object's scale.
  for (int i = 0; i < 8; ++i) {
    const float x0 = -0.5f + i / 8.0f, x1 = x0 + 1 / 8.0f;
    b.quad({x0, 0.05f, -0.5f}, {x0, 0.05f, 0.5f}, {x1, 0.05f, 0.5f}, {x1, 0.05f, -0.5f}, water);
  }
  MeshData d = b.finish();
  // The flag belongs to the finished MeshData, so it is set after finish().
  d.water = true;
  return d;
}

// Builds a 110 m square lot; index runs from 0 to 4 in the table. The lamps go into a builder of
// their own first, because the floor's colours need their light positions, and are merged in at
// the end.
MeshData parkingLot(int index) {
  MeshBuilder b;
  const float half = 55;
  b.beginPart();
  std::vector<MeshLight> lamps;
  MeshBuilder posts;
  for (float x : {-half + 3, half - 3}) {
    for (float z = -half + 5; z < half; z += 25) {
      // Five lamps stand on each of two sides, their arms turned inward.
      PropMeshes::streetLamp(posts, {x, 0, z}, {x < 0 ? 1.0f : -1.0f, 0, 0});
    }
  }
  lamps = posts.data().lights;
  // Asphalt in 5 m tiles, lit by the lamps' baked pools.
  for (float x = -half; x < half; x += 5) {
    for (float z = -half; z < half; z += 5) {
      Vec3 c = kAsphalt * 1.3f;
      for (const auto& l : lamps) {
        // Measured in the ground plane from the tile's centre, so lamp height plays no part. At 9
        // m the tile gains 0.25 * 0.3 = 0.075 of the lamp's colour, and from 18 m nothing.
        const float d = std::hypot(l.position.x - (x + 2.5f), l.position.z - (z + 2.5f));
        if (d < 18) c += l.color * ((1 - d / 18) * (1 - d / 18) * 0.3f);
      }
      b.quad({x, 0, z}, {x, 0, z + 5}, {x + 5, 0, z + 5}, {x + 5, 0, z}, c);
    }
  }
  // Low walls around the lot, with a gap at the entrance that moves per level.
  b.beginPart();
  const Vec3 wall{0.22f, 0.2f, 0.18f};
  b.box({0, 0.6f, half}, {2 * half, 1.2f, 0.5f}, wall);
  b.box({-half, 0.6f, 0}, {0.5f, 1.2f, 2 * half}, wall);
  b.box({half, 0.6f, 0}, {0.5f, 1.2f, 2 * half}, wall);
  // Centre of a 12 m opening. For index 0 it is -35, so the two walls run from -55 to -41 and from
  // -29 to 55.
  const float gap = -half + 20.0f + 8.0f * static_cast<float>(index);
  b.box({(-half + gap - 6) / 2, 0.6f, -half}, {gap - 6 + half, 1.2f, 0.5f}, wall);
  b.box({(gap + 6 + half) / 2, 0.6f, -half}, {half - gap - 6, 1.2f, 0.5f}, wall);
  // Parked trailers along the far wall as obstacles to drive around.
  for (int k = 0; k < 3 + index; ++k) {
    const float x = -40.0f + 18.0f * static_cast<float>(k);
    // Leaves the middle of the lot free: k = 2 gives x = -4 and is skipped, so index 0 parks two
    // trailers, at -40 and -22.
    if (std::abs(x) < 8) continue;
    b.box({x, 2.0f, half - 10}, {2.5f, 3.6f, 12.0f}, {0.3f + 0.1f * (k % 3), 0.25f, 0.2f});
  }
  MeshData p = posts.finish();
  // Must be read before the posts' vertices are appended. Their indices count from zero in their
  // own builder, so with 1000 vertices already here index 3 has to become 1003.
  const auto base = static_cast<std::uint32_t>(b.data().vertices.size());
  b.beginPart();
  b.data().vertices.insert(b.data().vertices.end(), p.vertices.begin(), p.vertices.end());
  for (auto i : p.indices) b.data().indices.push_back(i + base);
  // Only vertices and indices were merged above; without this the lot would lose the lamps'
  // lights.
  b.data().lights = lamps;
  return b.finish();
}

// A 6 by 14 m deck with its top at 0.5 m. Seven 2 m blocks in alternating colours fill each long
// edge exactly, from z = -7 to 7.
MeshData liftPlatform() {
  MeshBuilder b;
  b.box({0, 0.25f, 0}, {6, 0.5f, 14}, {0.3f, 0.3f, 0.32f});
  for (float x : {-3.1f, 3.1f}) {
    for (int k = 0; k < 7; ++k) {
      const Vec3 c = (k % 2 == 0) ? Vec3{0.8f, 0.6f, 0.05f} : Vec3{0.05f, 0.05f, 0.05f};
      b.box({x, 0.5f, -6 + 2.0f * k}, {0.2f, 0.15f, 2}, c, c * 0.25f);
    }
  }
  return b.finish();
}

// The garage: a dark hall with a lit floor around the turntable, a back wall with light strips and
// lamps over the truck (its point lights), in world coordinates around the origin.
MeshData garageShowroom() {
  MeshBuilder b;
  const Vec3 floor{0.09f, 0.09f, 0.1f};
  for (int i = -6; i < 6; ++i) {
    for (int j = -4; j < 6; ++j) {
      const float x = 4.0f * static_cast<float>(i), z = 4.0f * static_cast<float>(j);
      // Lighter tiles toward the middle, where the lamps fall.
      const float d = std::hypot(x + 2, z + 2) / 20.0f;
      // Brightness falls from 1.6 at the middle to 0.6 from 20 m outward. The low bit of i + j
      // alternates for negative numbers too, giving a chequered floor.
      const Vec3 c = floor * (1.6f - std::min(d, 1.0f)) * (((i + j) & 1) ? 1.0f : 0.85f);
      b.quad({x, 0, z}, {x, 0, z + 4}, {x + 4, 0, z + 4}, {x + 4, 0, z}, c);
    }
  }
  const Vec3 wall{0.07f, 0.075f, 0.09f};
  b.box({0, 5, 24.5f}, {48, 10, 1}, wall);
  for (float x : {-24.5f, 24.5f}) b.box({x, 5, 8}, {1, 10, 34}, wall);
  for (float y : {1.2f, 6.5f}) {
    b.box({0, y, 23.9f}, {40, 0.15f, 0.1f}, {0.3f, 0.5f, 0.9f}, {0.25f, 0.45f, 0.9f});
  }
  // Above the camera's view, lighting the truck from above and in front.
  for (float x : {-6.0f, 0.0f, 6.0f}) {
    b.box({x, 11.0f, 0.0f}, {1.6f, 0.15f, 0.6f}, {1, 0.95f, 0.85f}, {1.6f, 1.5f, 1.3f});
    b.light({x, 8.0f, -1.0f}, {1.0f, 0.95f, 0.85f}, 16.0f);
  }
  b.light({0, 4.0f, -6.0f}, {0.7f, 0.7f, 0.75f}, 14.0f);  // fill light from the viewer's side
  return b.finish();
}

// The turntable's deck, 11 m across and 0.3 m high, with a lit rim.
MeshData turntable() {
  MeshBuilder b;
  b.cylinder({0, 0, 0}, {0, 0.3f, 0}, 5.5f, 40, {0.16f, 0.16f, 0.18f});
  // The inner disc stands 1 cm above the deck, so the two top faces do not share a plane and
  // flicker.
  b.cylinder({0, 0.3f, 0}, {0, 0.31f, 0}, 4.6f, 40, {0.12f, 0.12f, 0.13f});
  for (int k = 0; k < 24; ++k) {
    const float t = 2 * std::numbers::pi_v<float> * static_cast<float>(k) / 24;
    // One angle both places and turns each light: radians for sin and cos, degrees for box. At k =
    // 6 it sits at x = 5.45, z = 0, turned by 90.
    b.box({5.45f * std::sin(t), 0.2f, 5.45f * std::cos(t)}, {0.25f, 0.08f, 0.5f},
          t * 180 / std::numbers::pi_v<float>, {1, 0.7f, 0.2f}, {1.0f, 0.6f, 0.15f});
  }
  return b.finish();
}

// Approximates a circle with 24 glowing boxes around a faint disc at the centre; radius runs to
// the middle of the band.
MeshData ring(float radius, float thickness, Vec3 color) {
  MeshBuilder b;
  constexpr int kSegments = 24;
  for (int k = 0; k < kSegments; ++k) {
    const float t = 360.0f * static_cast<float>(k) / kSegments;
    const float r = t * std::numbers::pi_v<float> / 180.0f;
    const float seg = 2 * std::numbers::pi_v<float> * radius / kSegments;
    // Each box is 5% longer than its share of the circumference, 1.37 m instead of 1.31 m at
    // radius 5, to close the gaps at the outer corners.
    b.box({std::sin(r) * radius, 0.1f, std::cos(r) * radius}, {seg * 1.05f, 0.2f, thickness}, t,
          color * 0.4f, color);
  }
  b.cylinder({0, 0, 0}, {0, 0.05f, 0}, radius * 0.3f, 12, color * 0.2f, color * 0.3f);
  return b.finish();
}

// Both forms cover the same 4 by 20 m area. The outline's bars top out at 0.085 m, above the fill
// at 0.05 m, so they stay visible when drawn together; only the fill is marked translucent.
MeshData wrongLane(bool outline) {
  MeshBuilder b;
  const Vec3 red{0.8f, 0.05f, 0.05f};
  if (outline) {
    for (float x : {-2.0f, 2.0f}) b.box({x, 0.06f, 0}, {0.15f, 0.05f, 20}, red, red);
    for (float z : {-10.0f, 10.0f}) b.box({0, 0.06f, z}, {4, 0.05f, 0.15f}, red, red);
    return b.finish();
  }
  b.quad({-2, 0.05f, -10}, {-2, 0.05f, 10}, {2, 0.05f, 10}, {2, 0.05f, -10}, red * 0.5f,
         red * 0.35f);
  MeshData d = b.finish();
  d.translucent = true;
  return d;
}

// One metre a side and centred on the origin, so an object's scale is its size in metres.
MeshData simpleBox() {
  MeshBuilder b;
  b.box({0, 0, 0}, {1, 1, 1}, {0.4f, 0.4f, 0.4f});
  return b.finish();
}

// One metre high and across, upright and centred like the box.
MeshData simpleCylinder() {
  MeshBuilder b;
  b.cylinder({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, 16, {0.4f, 0.4f, 0.4f});
  return b.finish();
}

// The table is made once, on the first call, and holds functions, so no mesh is built until its
// entry is called. std::less<> lets build() search by string_view without making a string.
const std::map<std::string, std::function<MeshData()>, std::less<>>& builders() {
  static const std::map<std::string, std::function<MeshData()>, std::less<>> kBuilders{
      {CityStreetsMesh::kName, CityStreetsMesh::placeholder},  // the real one: buildFor
      {"offroad_hills", offroadHills},
      {"river_plane", riverPlane},
      {"parking_lot_1", [] { return parkingLot(0); }},
      {"parking_lot_2", [] { return parkingLot(1); }},
      {"parking_lot_3", [] { return parkingLot(2); }},
      {"parking_lot_4", [] { return parkingLot(3); }},
      {"parking_lot_5", [] { return parkingLot(4); }},
      {"lift_platform", liftPlatform},
      {TerrainMesh::kName, TerrainMesh::placeholder},        // the real one: buildFor, per object
      {CityBlocksMesh::kName, CityBlocksMesh::placeholder},  // likewise
      {WallMesh::kName, WallMesh::placeholder},              // likewise
      {"garage_showroom", garageShowroom},
      {"turntable", turntable},
      {"checkpoint_outer",
       [] {
         // This band spans 4.75 to 5.25 m and the inner one 2.33 to 2.68 m, so the two nest
         // without touching.
         return ring(5.0f, 0.5f, {1.0f, 0.75f, 0.1f});
       }},
      {"checkpoint_inner",
       [] {
         return ring(2.5f, 0.35f, {0.2f, 1.0f, 0.3f});
       }},
      {"wrong_lane_area", [] { return wrongLane(false); }},
      {"wrong_lane_outline", [] { return wrongLane(true); }},
      {"box", simpleBox},
      {"cylinder", simpleCylinder},
  };
  return kBuilders;
}

}  // namespace

// The catalog check comes first, so a table entry alone does not make a name available. After it
// the first family that knows the name wins. Nothing is cached: each call builds anew, and
// object-shaped meshes come out as placeholders.
std::optional<MeshData> MeshLibrary::build(std::string_view name) {
  if (!MeshCatalog::known(name)) return std::nullopt;
  if (auto m = VehicleMeshes::build(name)) return m;
  if (auto m = PropMeshes::build(name)) return m;
  if (auto m = CountryMeshes::build(name)) return m;
  const auto& b = builders();
  auto it = b.find(name);
  if (it == b.end()) return std::nullopt;
  return it->second();
}

// Names without a branch fall through to TerrainMesh::key. A new object-shaped mesh needs a branch
// here as well as in buildFor; if its key were just the name, differing objects would share one
// mesh.
std::string MeshLibrary::keyFor(const std::string& name, const SceneObject& owner) {
  if (name == CityBlocksMesh::kName) return CityBlocksMesh::key(name, owner);
  if (name == CityStreetsMesh::kName) return CityStreetsMesh::key(name, owner);
  if (name == WallMesh::kName) return WallMesh::key(name, owner);
  return TerrainMesh::key(name, owner);
}

// The city meshes first gather their data from the owner, then build from it. Other names ignore
// the owner and may return nothing, as build() does.
std::optional<MeshData> MeshLibrary::buildFor(const std::string& name, const SceneObject& owner) {
  if (name == CityBlocksMesh::kName) return CityBlocksMesh::build(CityBlocksMesh::blocks(owner));
  if (name == CityStreetsMesh::kName) return CityStreetsMesh::build(CityStreetsMesh::roads(owner));
  if (name == TerrainMesh::kName) return TerrainMesh::buildFor(owner);
  if (name == WallMesh::kName) return WallMesh::buildFor(owner);
  return build(name);
}

// Depends only on x and z, so the mesh and other callers get the same surface.
float MeshLibrary::offroadHeight(float x, float z) {
  const auto [d, routeHeight] = nearestOnRoute(x, z);
  // Flat along the track, rising into rolling hills away from it.
  const float rise = std::clamp((d - 8.0f) / 50.0f, 0.0f, 1.0f);
  // The two waves are shifted to stay at or above zero and add at most 13 m, so ground never dips
  // below the height of the nearest route point.
  const float hills = 9.0f * (0.5f + 0.5f * std::sin(x * 0.021f) * std::cos(z * 0.027f)) +
                      4.0f * (0.5f + 0.5f * std::sin(x * 0.063f + z * 0.041f));
  // The cubic eases in and out, leaving no crease where the slope starts or ends: 0 up to 8 m from
  // the route, 0.5 at 33 m, 1 from 58 m.
  return routeHeight + rise * rise * (3 - 2 * rise) * hills;
}

// A 2 cm thick box rather than a quad, so it has a face on either side.
MeshData MeshLibrary::spriteQuad() {
  MeshBuilder b;
  b.box({0, 0, 0}, {1, 0.02f, 1}, {1, 1, 1}, {1, 1, 1});
  return b.finish();
}

// Centred on its origin, so it reaches 0.8 m below the object's position as well as above.
MeshData MeshLibrary::spriteSign() {
  MeshBuilder b;
  b.box({0, 0, 0}, {1.6f, 1.6f, 0.05f}, {1, 1, 1}, {1, 1, 1});
  return b.finish();
}

// Lies at 0.04 m, above the road surface at 0.02 m and its paint at 0.03 m, so it covers both when
// they share a base height.
MeshData MeshLibrary::blobShadow() {
  MeshBuilder b;
  b.quad({-0.5f, 0.04f, -0.5f}, {-0.5f, 0.04f, 0.5f}, {0.5f, 0.04f, 0.5f}, {0.5f, 0.04f, -0.5f},
         {0, 0, 0});
  MeshData d = b.finish();
  d.translucent = true;
  return d;
}

}  // namespace nh
