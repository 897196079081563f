#include "backends/gl/PropMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>

namespace nh {

namespace {

// Linear colours of the night street; emissive parts glow unlit.
constexpr Vec3 kAsphalt{0.1f, 0.1f, 0.11f};
constexpr Vec3 kPaint{0.55f, 0.55f, 0.5f};
constexpr Vec3 kPaintGlow{0.05f, 0.05f, 0.045f};  // road paint catches what little light there is
constexpr Vec3 kPavement{0.16f, 0.16f, 0.15f};
constexpr Vec3 kConcrete{0.3f, 0.3f, 0.28f};
constexpr Vec3 kPole{0.12f, 0.12f, 0.13f};
constexpr Vec3 kLampGlow{1.0f, 0.78f, 0.45f};  // sodium-warm street light
constexpr Vec3 kWindowGlow{0.9f, 0.7f, 0.4f};
constexpr Vec3 kShopGlow{1.0f, 0.95f, 0.8f};
constexpr Vec3 kRed{0.7f, 0.04f, 0.03f};
constexpr Vec3 kWhite{0.8f, 0.8f, 0.78f};
constexpr Vec3 kSignGlow{0.12f, 0.12f, 0.12f};  // retro-reflective sign faces
// Names over the shops of the city, picked by where each stands.
constexpr std::array<const char*, 10> kShopNames{"DINER",   "BAKERY",   "PHARMACY", "MARKET",
                                                 "LAUNDRY", "HARDWARE", "CAFE",     "BOOKS",
                                                 "PIZZA",   "FLOWERS"};

// A flat quad on the ground at height y over x0..x1, z0..z1, facing up.
void ground(MeshBuilder& b, float x0, float z0, float x1, float z1, float y, Vec3 color,
            Vec3 emissive = {}) {
  b.quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, color, emissive);
}

// A triangle whose face points along `n` whatever order the corners come in.
void facing(MeshBuilder& b, Vec3 p, Vec3 q, Vec3 r, Vec3 n, Vec3 color, Vec3 emissive = {}) {
  if (dot(cross(q - p, r - p), n) < 0) std::swap(q, r);
  b.triangle(p, q, r, color, emissive);
}

// Two lanes, 12 m wide, 10 m long: dashed centre line (3 m dashes) and solid edge lines.
MeshData roadStrip() {
  MeshBuilder b;
  ground(b, -6, -5, 6, 5, 0.02f, kAsphalt);
  for (float x : {-5.6f, 5.6f}) ground(b, x - 0.075f, -5, x + 0.075f, 5, 0.03f, kPaint, kPaintGlow);
  for (float z : {-4.5f, 0.5f}) ground(b, -0.075f, z, 0.075f, z + 3, 0.03f, kPaint, kPaintGlow);
  return b.finish();
}

// A painted line 0.15 m wide and 1 m long along Z: stretch it by its scale.
MeshData roadLine() {
  MeshBuilder b;
  ground(b, -0.075f, -0.5f, 0.075f, 0.5f, 0.03f, kPaint, kPaintGlow);
  return b.finish();
}

// Zebra stripes across a 12 m road, 4 m deep along Z.
MeshData crosswalk() {
  MeshBuilder b;
  for (float x = -5.75f; x < 6; x += 1.0f) ground(b, x, -2, x + 0.5f, 2, 0.03f, kPaint, kPaintGlow);
  return b.finish();
}

// 1 m x 1 m of pavement, 0.15 m high: stretch it by its scale in X and Z.
MeshData pavement() {
  MeshBuilder b;
  b.box({0, 0.075f, 0}, {1, 0.15f, 1}, kPavement);
  return b.finish();
}

// 1 m of kerb stone along Z, 0.3 m wide and 0.18 m high, with a pale top edge.
MeshData kerb() {
  MeshBuilder b;
  b.box({0, 0.08f, 0}, {0.3f, 0.16f, 1}, kConcrete);
  b.box({0, 0.17f, 0}, {0.3f, 0.02f, 1}, kConcrete * 1.5f);
  return b.finish();
}

// Pole 3.6 m high, a three-lamp head facing +Z; the lenses are dark, the lit ones are the
// signal_red / signal_amber / signal_green meshes placed on the same transform.
constexpr std::array<float, 3> kSignalLensY{3.95f, 3.6f, 3.25f};  // red, amber, green
MeshData trafficSignal() {
  MeshBuilder b;
  b.cylinder({0, 0, 0}, {0, 3.0f, 0}, 0.08f, 8, kPole);
  b.box({0, 3.6f, 0}, {0.4f, 1.15f, 0.3f}, {0.04f, 0.04f, 0.04f});
  b.box({0, 3.6f, -0.2f}, {0.6f, 1.35f, 0.04f}, {0.1f, 0.1f, 0.1f});  // back board
  const std::array<Vec3, 3> dark{
      {{0.15f, 0.02f, 0.02f}, {0.15f, 0.1f, 0.02f}, {0.02f, 0.12f, 0.04f}}};
  for (std::size_t k = 0; k < 3; ++k) {
    b.cylinder({0, kSignalLensY[k], 0.15f}, {0, kSignalLensY[k], 0.16f}, 0.13f, 12, dark[k]);
    b.box({0, kSignalLensY[k] + 0.15f, 0.22f}, {0.32f, 0.03f, 0.14f},
          {0.04f, 0.04f, 0.04f});  // hood
  }
  return b.finish();
}

MeshData signalLamp(std::size_t k, Vec3 glow) {
  MeshBuilder b;
  b.cylinder({0, kSignalLensY[k], 0.16f}, {0, kSignalLensY[k], 0.18f}, 0.13f, 12, glow,
             glow * 1.5f);
  return b.finish();
}

// A sign's post, 2.2 m to the bottom of its face.
void signPost(MeshBuilder& b) {
  b.cylinder({0, 0, 0}, {0, 2.6f, 0}, 0.04f, 6, {0.35f, 0.35f, 0.36f});
}

MeshData stopSign() {
  MeshBuilder b;
  signPost(b);
  b.cylinder({0, 2.6f, 0.06f}, {0, 2.6f, 0.1f}, 0.42f, 8, kWhite, kSignGlow);
  b.cylinder({0, 2.6f, 0.1f}, {0, 2.6f, 0.11f}, 0.37f, 8, kRed, kRed * 0.25f);
  b.box({0, 2.6f, 0.115f}, {0.45f, 0.1f, 0.01f}, kWhite, kSignGlow);  // the word's bar
  return b.finish();
}

MeshData speedLimitSign() {
  MeshBuilder b;
  signPost(b);
  b.cylinder({0, 2.6f, 0.06f}, {0, 2.6f, 0.09f}, 0.4f, 20, kRed, kRed * 0.25f);
  b.cylinder({0, 2.6f, 0.09f}, {0, 2.6f, 0.1f}, 0.32f, 20, kWhite, kSignGlow);
  // The figures, as two dark blocks.
  for (float x : {-0.09f, 0.09f})
    b.box({x, 2.6f, 0.105f}, {0.11f, 0.26f, 0.01f}, {0.03f, 0.03f, 0.03f});
  return b.finish();
}

MeshData giveWaySign() {
  MeshBuilder b;
  signPost(b);
  const Vec3 n{0, 0, 1};
  // Point down: a red border triangle with a white one inside.
  facing(b, {-0.5f, 2.95f, 0.06f}, {0.5f, 2.95f, 0.06f}, {0, 2.1f, 0.06f}, n, kRed, kRed * 0.25f);
  facing(b, {-0.34f, 2.86f, 0.07f}, {0.34f, 2.86f, 0.07f}, {0, 2.28f, 0.07f}, n, kWhite, kSignGlow);
  facing(b, {-0.5f, 2.95f, 0.05f}, {0.5f, 2.95f, 0.05f}, {0, 2.1f, 0.05f}, -n, kPole);
  return b.finish();
}

MeshData directionSign() {
  MeshBuilder b;
  for (float x : {-1.0f, 1.0f})
    b.cylinder({x, 0, 0}, {x, 3.2f, 0}, 0.05f, 6, {0.35f, 0.35f, 0.36f});
  const Vec3 green{0.02f, 0.25f, 0.1f};
  b.box({0, 3.0f, 0.08f}, {2.6f, 1.2f, 0.05f}, green, green * 0.3f);
  // An arrow and two lines of lettering as pale bars.
  b.box({-0.8f, 3.0f, 0.11f}, {0.5f, 0.12f, 0.01f}, kWhite, kSignGlow);
  facing(b, {-1.2f, 3.0f, 0.11f}, {-1.0f, 3.2f, 0.11f}, {-1.0f, 2.8f, 0.11f}, {0, 0, 1}, kWhite,
         kSignGlow);
  for (float y : {3.2f, 2.85f}) b.box({0.35f, y, 0.11f}, {1.3f, 0.12f, 0.01f}, kWhite, kSignGlow);
  return b.finish();
}

MeshData roadSign() {
  MeshBuilder b;
  b.box({0, 1.2f, 0}, {0.1f, 2.4f, 0.1f}, {0.3f, 0.3f, 0.3f});
  b.box({0, 2.6f, 0}, {1.2f, 0.8f, 0.05f}, {0.1f, 0.3f, 0.7f}, {0.05f, 0.12f, 0.3f});
  return b.finish();
}

MeshData cone() {
  MeshBuilder b;
  b.box({0, 0.02f, 0}, {0.5f, 0.04f, 0.5f}, {0.1f, 0.1f, 0.1f});
  // Tapered in three rings; the white band reflects.
  const Vec3 orange{0.9f, 0.3f, 0.02f};
  b.cylinder({0, 0.04f, 0}, {0, 0.3f, 0}, 0.17f, 10, orange, {0.15f, 0.05f, 0});
  b.cylinder({0, 0.3f, 0}, {0, 0.45f, 0}, 0.13f, 10, {0.9f, 0.9f, 0.9f}, {0.2f, 0.2f, 0.2f});
  b.cylinder({0, 0.45f, 0}, {0, 0.7f, 0}, 0.08f, 10, orange, {0.15f, 0.05f, 0});
  return b.finish();
}

// A 2 m red-and-white plank on two legs, with an amber lamp on top.
MeshData barrier() {
  MeshBuilder b;
  for (float x : {-0.9f, 0.9f}) {
    b.box({x, 0.5f, 0}, {0.06f, 1.0f, 0.06f}, {0.2f, 0.2f, 0.2f});
    b.box({x, 0.03f, 0}, {0.1f, 0.06f, 0.6f}, {0.2f, 0.2f, 0.2f});
  }
  for (int k = 0; k < 5; ++k) {
    const bool red = k % 2 == 0;
    b.box({-0.8f + 0.4f * static_cast<float>(k), 0.85f, 0.04f}, {0.4f, 0.25f, 0.04f},
          red ? kRed : kWhite, red ? kRed * 0.3f : kSignGlow * 1.5f);
  }
  b.cylinder({0.9f, 1.0f, 0}, {0.9f, 1.14f, 0}, 0.08f, 8, {1, 0.6f, 0.1f}, {1.0f, 0.55f, 0.05f});
  return b.finish();
}

// A concrete road barrier 3 m long along Z, 0.8 m high, wide at its foot.
MeshData concreteBarrier() {
  MeshBuilder b;
  b.box({0, 0.15f, 0}, {0.6f, 0.3f, 3}, kConcrete);
  b.box({0, 0.55f, 0}, {0.3f, 0.5f, 3}, kConcrete * 1.1f);
  for (float x : {-0.151f, 0.151f}) {
    b.box({x, 0.7f, 0}, {0.01f, 0.08f, 2.8f}, {0.8f, 0.6f, 0.1f}, {0.2f, 0.15f, 0.02f});
  }
  return b.finish();
}

// A street tree: trunk and a rounded crown, about 6 m high.
MeshData tree(float height, Vec3 leaves) {
  MeshBuilder b;
  const float k = height / 6;
  b.cylinder({0, 0, 0}, {0, 2.5f * k, 0}, 0.15f * k, 8, {0.12f, 0.08f, 0.05f});
  const std::array<std::pair<float, float>, 4> crown{
      {{2.2f, 1.2f}, {3.2f, 1.7f}, {4.3f, 1.5f}, {5.3f, 0.9f}}};
  for (std::size_t i = 0; i + 1 < crown.size(); ++i) {
    b.cylinder({0, crown[i].first * k, 0}, {0, crown[i + 1].first * k, 0},
               (crown[i].second + crown[i + 1].second) / 2 * k, 10,
               leaves * (0.8f + 0.1f * static_cast<float>(i)));
  }
  b.cylinder({0, 5.3f * k, 0}, {0, 6.0f * k, 0}, 0.5f * k, 8, leaves);
  return b.finish();
}

MeshData lamp() {
  MeshBuilder b;
  PropMeshes::streetLamp(b, {0, 0, 0}, {0, 0, 1});
  return b.finish();
}

// A car dealer's hall, 34 x 9 x 24 m: a lit floor, walls and roof, and on its +Z face a glass
// front (mullions over an open, brightly lit interior; no pane hides the display truck), a door
// 8 m wide and 4.6 m high for the set's shutter, and a glowing sign on the fascia above.
MeshData showroomHall() {
  MeshBuilder b;
  constexpr float w = 34, h = 9, d = 24, door = 8, doorH = 4.6f;
  const Vec3 wall{0.1f, 0.1f, 0.12f};
  const Vec3 tile{0.32f, 0.32f, 0.34f};
  for (float x = -w / 2; x < w / 2 - 0.01f; x += 2) {
    for (float z = -d / 2; z < d / 2 - 0.01f; z += 2) {
      const bool dark = (static_cast<int>(x + w) / 2 + static_cast<int>(z + d) / 2) % 2 == 0;
      ground(b, x, z, x + 2, z + 2, 0.1f, dark ? tile * 0.8f : tile, tile * 0.35f);
    }
  }
  b.box({0, 0.045f, 0}, {w, 0.09f, d}, wall);  // under the tiles, clear of their plane
  b.box({0, h / 2, -d / 2 + 0.2f}, {w, h, 0.4f}, wall);
  for (float x : {-w / 2 + 0.2f, w / 2 - 0.2f}) b.box({x, h / 2, 0}, {0.4f, h, d}, wall);
  b.box({0, h - 0.2f, 0}, {w, 0.4f, d}, wall);
  // Light strips along the back wall and under the roof, and the lamps they stand for.
  for (float y : {1.0f, 4.0f}) {
    b.box({0, y, -d / 2 + 0.45f}, {w - 2, 0.15f, 0.1f}, kWhite, kShopGlow * 0.9f);
  }
  for (float x : {-10.0f, 0.0f, 10.0f}) {
    b.box({x, h - 0.45f, 0}, {1.2f, 0.1f, d - 4}, kWhite, kShopGlow * 1.4f);
  }
  // One lamp for the whole hall, reaching its walls and the forecourt: the strips glow on their
  // own, so more lamps cost frame time without showing more.
  b.light({0, h - 2.0f, 2.0f}, kShopGlow, 22.0f);
  // The front: fascia over the glass, a sill, mullions either side of the door.
  const float front = d / 2 - 0.2f;
  const float glassTop = 5.0f;
  b.box({0, (glassTop + h) / 2, front}, {w, h - glassTop, 0.4f}, wall);
  b.box({0, glassTop - 0.1f, front}, {w, 0.2f, 0.3f}, kPole);  // the glazing's head
  for (float side : {-1.0f, 1.0f}) {
    const float x0 = door / 2, x1 = w / 2;
    b.box({side * (x0 + x1) / 2, 0.25f, front}, {x1 - x0, 0.3f, 0.3f}, kPole);
    for (float x = x0; x <= x1 + 0.01f; x += (x1 - x0) / 4) {
      b.box({side * x, glassTop / 2, front}, {0.2f, glassTop, 0.3f}, kPole);
    }
  }
  b.box({0, doorH + 0.1f, front}, {door, 0.2f, 0.3f}, kPole);  // the door's lintel
  // The sign: a lit board with the hall's name on it.
  const Vec3 board{0.05f, 0.2f, 0.6f};
  b.box({0, 7.0f, d / 2 + 0.05f}, {20, 2.2f, 0.1f}, board * 0.4f, board * 1.6f);
  b.sign({{0, 7.0f, d / 2 + 0.12f},
          {0, 0, 1},
          {0, 1, 0},
          18,
          2.0f,
          kShopGlow * 1.6f,
          "TRUCK SHOWROOM"});
  return b.finish();
}

// A 2.5 x 2.6 x 12 m shipping container, long along Z: ribbed sides in its paint, door ends.
MeshData shippingContainer(Vec3 paint) {
  MeshBuilder b;
  constexpr float w = 2.5f, h = 2.6f, l = 12;
  b.box({0, h / 2, 0}, {w, h, l}, paint);
  for (float z = -l / 2 + 0.4f; z < l / 2 - 0.3f; z += 0.6f) {
    for (float side : {-1.0f, 1.0f}) {
      b.box({side * (w / 2 + 0.02f), h / 2, z}, {0.04f, h - 0.2f, 0.2f}, paint * 0.7f);
    }
  }
  for (float end : {-1.0f, 1.0f}) {
    b.box({0, h / 2, end * (l / 2 + 0.02f)}, {w - 0.1f, h - 0.1f, 0.04f}, paint * 0.8f);
    for (float x : {-0.3f, 0.3f}) {
      b.box({x, h / 2, end * (l / 2 + 0.05f)}, {0.05f, h - 0.3f, 0.04f}, kPole);
    }
  }
  return b.finish();
}

// The pool a lamp throws on the ground, `r` metres across its widest ring: nested flat rings of
// fading warm glow, each a hair above the last so they never fight for depth. It costs no light.
MeshData lampPool(float r) {
  MeshBuilder b;
  constexpr int kRings = 4;
  for (int k = 0; k < kRings; ++k) {
    const float half = r / 2 * (1.0f - 0.22f * static_cast<float>(k));
    const float glow = 0.05f + 0.05f * static_cast<float>(k);
    ground(b, -half, -half, half, half, 0.02f + 0.006f * static_cast<float>(k), kPavement,
           kLampGlow * glow);
  }
  return b.finish();
}

MeshData building(Vec3 size, std::uint32_t seed, PropMeshes::Building kind) {
  MeshBuilder b;
  PropMeshes::building(b, {0, 0, 0}, size, seed, kind);
  return b.finish();
}

const std::map<std::string, std::function<MeshData()>, std::less<>>& builders() {
  using K = PropMeshes::Building;
  static const std::map<std::string, std::function<MeshData()>, std::less<>> kBuilders{
      {"road_strip", roadStrip},
      {"road_line", roadLine},
      {"crosswalk", crosswalk},
      {"pavement", pavement},
      {"kerb", kerb},
      {"street_lamp", lamp},
      {"traffic_signal", trafficSignal},
      {"signal_red",
       [] {
         return signalLamp(0, {1.0f, 0.1f, 0.05f});
       }},
      {"signal_amber",
       [] {
         return signalLamp(1, {1.0f, 0.6f, 0.05f});
       }},
      {"signal_green",
       [] {
         return signalLamp(2, {0.1f, 1.0f, 0.4f});
       }},
      {"road_sign", roadSign},
      {"sign_stop", stopSign},
      {"sign_speed_limit", speedLimitSign},
      {"sign_give_way", giveWaySign},
      {"sign_direction", directionSign},
      {"traffic_cone", cone},
      {"barrier", barrier},
      {"barrier_concrete", concreteBarrier},
      {"tree",
       [] {
         return tree(6, {0.03f, 0.09f, 0.03f});
       }},
      {"tree_tall",
       [] {
         return tree(9, {0.02f, 0.07f, 0.04f});
       }},
      {"building_office",
       [] {
         return building({20, 30, 20}, 11, K::Office);
       }},
      {"building_office_2",
       [] {
         return building({16, 45, 16}, 23, K::Office);
       }},
      {"building_flats",
       [] {
         return building({24, 18, 14}, 37, K::Flats);
       }},
      {"building_flats_2",
       [] {
         return building({18, 12, 12}, 41, K::Flats);
       }},
      {"building_shop",
       [] {
         return building({14, 7, 12}, 53, K::Shop);
       }},
      {"building_shop_2",
       [] {
         return building({20, 10, 14}, 67, K::Shop);
       }},
      {"showroom_hall", showroomHall},
      {"shipping_container",
       [] {
         return shippingContainer({0.35f, 0.09f, 0.05f});
       }},
      {"shipping_container_blue",
       [] {
         return shippingContainer({0.06f, 0.13f, 0.3f});
       }},
      {"lamp_pool", [] { return lampPool(9.0f); }},
      {"building_warehouse",
       [] {
         return building({30, 9, 20}, 71, K::Warehouse);
       }},
  };
  return kBuilders;
}

}  // namespace

std::optional<MeshData> PropMeshes::build(std::string_view name) {
  const auto& b = builders();
  auto it = b.find(name);
  if (it == b.end()) return std::nullopt;
  return it->second();
}

void PropMeshes::streetLamp(MeshBuilder& b, Vec3 base, Vec3 towardRoad) {
  b.box(base + Vec3{0, 3.5f, 0}, {0.18f, 7.0f, 0.18f}, kPole);
  b.box(base + Vec3{0, 6.95f, 0} + towardRoad * 0.6f,
        Vec3{0.08f, 0.08f, 0.08f} + Vec3{std::abs(towardRoad.x), 0, std::abs(towardRoad.z)} * 1.2f,
        kPole);  // the arm out over the road
  const Vec3 head = base + Vec3{0, 7.0f, 0} + towardRoad * 1.2f;
  b.box(head, {0.7f, 0.2f, 0.7f}, {1, 0.9f, 0.7f}, kLampGlow * 2.0f);
  b.light(head - Vec3{0, 0.3f, 0}, kLampGlow, 22.0f);
}

void PropMeshes::building(MeshBuilder& b, Vec3 center, Vec3 size, std::uint32_t seed,
                          Building kind) {
  const float tint = 0.06f + 0.05f * MeshBuilder::hash01(seed, 1);
  Vec3 wall{tint, tint * 0.95f, tint * 0.9f};
  if (kind == Building::Warehouse) wall = Vec3{0.09f, 0.1f, 0.11f};
  if (kind == Building::Flats) wall = Vec3{tint * 1.3f, tint * 1.0f, tint * 0.8f};  // brick
  b.box(center + Vec3{0, size.y / 2, 0}, size, wall);
  // Windows: a grid of floors and bays, some lit. Offices light more and colder, flats warmer.
  const float floorH = kind == Building::Office ? 3.5f : 3.0f;
  const float bayW = kind == Building::Office ? 2.5f : 3.5f;
  const float litShare = kind == Building::Office      ? 0.45f
                         : kind == Building::Warehouse ? 0.1f
                                                       : 0.33f;
  // Office strip lights are colder and dimmer than a home's lamps, so towers do not glare.
  const Vec3 glowBase = kind == Building::Office ? Vec3{0.42f, 0.46f, 0.52f} : kWindowGlow;
  const bool shopFront = kind == Building::Shop || kind == Building::Flats;
  const int floors = std::max(1, static_cast<int>(size.y / floorH) - 1);
  for (int face = 0; face < 4; ++face) {
    const bool alongX = face < 2;
    const float sign = (face % 2 == 0) ? 1.0f : -1.0f;
    const float width = alongX ? size.x : size.z;
    const int bays = std::max(1, static_cast<int>(width / bayW) - 1);
    const float depth = (alongX ? size.z : size.x) / 2 + 0.05f;
    // A window or a sign: its outer face only, 7.5 cm proud of the wall (the rest of a thin box
    // would never show, and a city has thousands).
    auto place = [&](float u, float y, float w, float h, Vec3 color, Vec3 glow) {
      const float out = depth + 0.025f;
      if (alongX) {
        b.panel(center + Vec3{u, y, sign * out}, {0, 0, sign}, w, h, color, glow);
      } else {
        b.panel(center + Vec3{sign * out, y, u}, {sign, 0, 0}, w, h, color, glow);
      }
    };
    const bool front = face == 0;  // the +Z face
    // The ground floor of the front shows the shop, lobby or door instead of windows.
    const int firstFloor = front ? 1 : 0;
    if (shopFront && front) {
      // Lit shop windows across the ground floor, an awning and a glowing name board above.
      const float hue = MeshBuilder::hash01(seed, 7);
      const Vec3 board = hue < 0.33f   ? Vec3{0.9f, 0.2f, 0.1f}
                         : hue < 0.66f ? Vec3{0.1f, 0.5f, 0.9f}
                                       : Vec3{0.2f, 0.8f, 0.3f};
      place(0, 1.5f, width - 2.0f, 2.4f, kShopGlow * 0.3f, kShopGlow * 0.6f);
      // Window frames every 2 m and a dark door, so the glass reads as a shop window.
      for (float u = -width / 2 + 2.0f; u < width / 2 - 1.5f; u += 2.0f) {
        b.box(center + Vec3{u, 1.5f, size.z / 2 + 0.09f}, {0.12f, 2.4f, 0.04f}, wall);
      }
      b.box(center + Vec3{width / 4, 1.2f, size.z / 2 + 0.1f}, {1.1f, 2.2f, 0.04f}, wall * 0.6f);
      place(0, 3.2f, width - 1.0f, 0.6f, board * 0.4f, board);
      const auto name = static_cast<std::size_t>(MeshBuilder::hash01(seed, 11) * kShopNames.size());
      b.sign({center + Vec3{0, 3.2f, size.z / 2 + 0.09f},
              {0, 0, 1},
              {0, 1, 0},
              width - 1.6f,
              0.5f,
              kShopGlow * 1.3f,
              kShopNames[std::min(name, kShopNames.size() - 1)]});
      b.box(center + Vec3{0, 2.85f, size.z / 2 + 0.7f}, {width - 0.6f, 0.1f, 1.4f}, board * 0.25f);
    } else if (kind == Building::Warehouse && front) {
      // The roller door, faintly lit by its lamp, in a frame of lit strips so the bay reads from
      // the road at night; the lamp over it and a lit name board under the eaves (metres).
      place(0, 2.5f, 6.0f, 5.0f, {0.15f, 0.15f, 0.16f}, {0.05f, 0.045f, 0.035f});
      const float frame = depth + 0.04f;  // proud of the door, so the strips never flicker on it
      b.box(center + Vec3{0, 5.1f, frame}, {6.6f, 0.2f, 0.06f}, kWhite, kLampGlow * 1.2f);
      for (float u : {-3.2f, 3.2f}) {
        b.box(center + Vec3{u, 2.5f, frame}, {0.2f, 5.0f, 0.06f}, kWhite, kLampGlow * 1.2f);
      }
      place(0, 5.5f, 1.0f, 0.3f, kLampGlow * 0.5f, kLampGlow * 2.0f);
      const Vec3 board{0.9f, 0.55f, 0.1f};
      b.box(center + Vec3{0, 7.6f, depth + 0.02f}, {10.0f, 1.2f, 0.06f}, board * 0.3f, board);
      b.sign({center + Vec3{0, 7.6f, depth + 0.06f},
              {0, 0, 1},
              {0, 1, 0},
              9.4f,
              1.0f,
              kShopGlow * 1.4f,
              "FREIGHT DEPOT"});
      // One lamp for the bay in front of the door.
      b.light(center + Vec3{0, 5.0f, depth + 2.0f}, kLampGlow, 14.0f);
    } else if (kind == Building::Office && front) {
      // A lit lobby behind glass doors, framed every 1.5 m.
      const float lobby = std::min(8.0f, width - 2.0f);
      place(0, 1.6f, lobby, 3.0f, kShopGlow * 0.15f, Vec3{0.35f, 0.32f, 0.25f});
      for (float u = -lobby / 2; u <= lobby / 2 + 0.01f; u += 1.5f) {
        b.box(center + Vec3{u, 1.6f, size.z / 2 + 0.09f}, {0.12f, 3.0f, 0.04f}, wall);
      }
    }
    for (int f = firstFloor; f < floors; ++f) {
      for (int k = 0; k < bays; ++k) {
        const float h = MeshBuilder::hash01(seed * 31u + static_cast<std::uint32_t>(face),
                                            static_cast<std::uint32_t>(f * 97 + k));
        if (h > litShare) continue;
        const float u = -width / 2 + bayW * (static_cast<float>(k) + 1.0f);
        const float y = floorH * (static_cast<float>(f) + 1.0f);
        const Vec3 glow = glowBase * (0.5f + h * 1.2f);
        place(u, y, bayW * 0.4f, floorH * 0.4f, glow * 0.3f, glow);
      }
    }
  }
  if (kind == Building::Office) {
    // A red warning light on the roof.
    b.box(center + Vec3{0, size.y + 0.3f, 0}, {0.3f, 0.3f, 0.3f}, kRed, Vec3{1.0f, 0.05f, 0.03f});
  }
}

}  // namespace nh
