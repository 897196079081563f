#include "backends/gl/VehicleMeshes.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>

#include "backends/gl/MeshBuilder.h"

namespace nh {

namespace {

// Linear colours; emissive parts glow unlit at night.
constexpr Vec3 kTyre{0.03f, 0.03f, 0.03f};
constexpr Vec3 kChassis{0.08f, 0.08f, 0.08f};
constexpr Vec3 kChrome{0.45f, 0.46f, 0.48f};
constexpr Vec3 kGlass{0.04f, 0.06f, 0.08f};
constexpr Vec3 kCabGlow{0.05f, 0.05f, 0.035f};  // dashboard light seen through the glass
constexpr Vec3 kHeadlamp{1.6f, 1.5f, 1.2f};
constexpr Vec3 kTailLamp{0.9f, 0.05f, 0.03f};
constexpr Vec3 kMarker{1.0f, 0.5f, 0.05f};  // amber side and roof markers
constexpr float kGround = -0.5f;            // vehicles' origins stand 0.5 m above the road

void wheel(MeshBuilder& b, float x, float z, float radius) {
  // Twelve sides put a corner straight down, so the tyre touches the road.
  b.cylinder({x - 0.2f, kGround + radius, z}, {x + 0.2f, kGround + radius, z}, radius, 12, kTyre);
  // The hub, so a turning wheel reads as one.
  const float out = x < 0 ? -0.21f : 0.21f;
  b.cylinder({x + out, kGround + radius, z}, {x + out * 1.05f, kGround + radius, z}, radius * 0.45f,
             8, kChrome * 0.6f);
}

// What sets one tractor unit apart from the others.
struct TruckStyle {
  Vec3 paint;
  Vec3 stripe;          // a band along the cab sides
  bool bonnet = false;  // engine ahead of the cab (else the cab sits over it)
  bool highRoof = false;
  bool stacks = false;      // upright exhausts behind the cab
  bool roofLamps = false;   // a row of amber markers over the windscreen
  bool roundLamps = false;  // round headlamps (else wide rectangular ones)
  bool bullBar = false;
  bool visor = false;  // sun visor over the windscreen
};

// A tractor unit, facing +Z, about 7.5 m long; the wheels and the fifth wheel sit where the
// physics puts them (axles at z = 2.2, -1.6 and -2.9 m, coupling at -3.2 m).
MeshData truck(const TruckStyle& s) {
  MeshBuilder b;
  const float g = kGround;
  b.box({0, g + 1.0f, -0.5f}, {2.4f, 0.6f, 6.6f}, kChassis);
  // Fuel tanks under the cab doors.
  for (float x : {-1.2f, 1.2f})
    b.cylinder({x, g + 1.0f, -0.2f}, {x, g + 1.0f, 1.0f}, 0.3f, 10, kChrome);
  float cabFront = 0, cabTop = 0, windscreenY = 0;
  if (s.bonnet) {
    // Bonnet from the cab to the grille, then the cab behind the front axle.
    b.box({0, g + 1.75f, 2.55f}, {2.1f, 1.3f, 1.9f}, s.paint);
    b.box({0, g + 1.75f, 3.52f}, {1.3f, 1.0f, 0.06f}, kChrome);  // grille
    b.box({0, g + 2.3f, 0.6f}, {2.5f, 2.4f, 2.1f}, s.paint);
    cabFront = 1.65f;
    cabTop = g + 3.5f;
    windscreenY = g + 2.95f;
    // Sleeper box behind the cab.
    b.box({0, g + 2.2f, -0.85f}, {2.4f, 2.2f, 0.8f}, s.paint * 0.85f);
  } else {
    b.box({0, g + 2.3f, 2.0f}, {2.5f, 2.4f, 2.4f}, s.paint);
    b.box({0, g + 1.6f, 3.22f}, {1.6f, 0.5f, 0.04f}, kChrome * 0.7f);  // grille under the glass
    cabFront = 3.2f;
    cabTop = g + 3.5f;
    windscreenY = g + 2.8f;
  }
  // Windscreen and side windows, faintly lit from inside.
  b.box({0, windscreenY, cabFront + 0.01f}, {2.2f, 0.9f, 0.02f}, kGlass, kCabGlow);
  const float cabMid = s.bonnet ? 0.6f : 2.0f;
  for (float x : {-1.26f, 1.26f}) {
    b.box({x, windscreenY, cabMid + 0.3f}, {0.02f, 0.8f, 1.0f}, kGlass, kCabGlow);
    b.box({x, g + 1.9f, cabMid}, {0.03f, 0.25f, 2.0f}, s.stripe);  // band along the door
  }
  if (s.highRoof) {
    b.box({0, cabTop + 0.55f, cabMid - 0.1f}, {2.5f, 1.1f, s.bonnet ? 2.0f : 2.3f}, s.paint);
  } else {
    b.box({0, cabTop + 0.25f, cabMid - 0.4f}, {2.4f, 0.5f, 1.6f}, s.paint * 0.8f);  // fairing
  }
  const float roof = s.highRoof ? cabTop + 1.1f : cabTop;
  if (s.roofLamps) {
    for (int k = -2; k <= 2; ++k) {
      b.box({0.4f * static_cast<float>(k), roof + 0.08f, cabFront - 0.15f}, {0.18f, 0.12f, 0.1f},
            kMarker, kMarker);
    }
  }
  if (s.visor)
    b.box({0, windscreenY + 0.55f, cabFront + 0.2f}, {2.4f, 0.08f, 0.45f}, s.paint * 0.6f);
  // Bumper and headlamps at the very front.
  const float front = s.bonnet ? 3.56f : 3.3f;
  b.box({0, g + 1.2f, front}, {2.5f, 0.45f, 0.3f}, {0.2f, 0.2f, 0.22f});
  for (float side : {-0.85f, 0.85f}) {
    if (s.roundLamps) {
      b.cylinder({side, g + 1.5f, front + 0.12f}, {side, g + 1.5f, front + 0.2f}, 0.2f, 12,
                 {1, 1, 1}, kHeadlamp);
    } else {
      b.box({side, g + 1.45f, front + 0.16f}, {0.55f, 0.2f, 0.04f}, {1, 1, 1}, kHeadlamp);
    }
    b.box({side * 1.35f, g + 1.45f, front + 0.1f}, {0.15f, 0.15f, 0.08f}, kMarker, kMarker * 0.6f);
    b.box({side * 1.2f, g + 1.2f, -3.72f}, {0.25f, 0.2f, 0.04f}, kTailLamp, kTailLamp);
  }
  if (s.bullBar) {
    for (float x : {-0.6f, 0.6f}) {
      b.box({x, g + 1.55f, front + 0.32f}, {0.08f, 0.9f, 0.08f}, kChrome);
    }
    b.box({0, g + 1.95f, front + 0.32f}, {1.6f, 0.08f, 0.08f}, kChrome);
  }
  if (s.stacks) {
    const float z = s.bonnet ? -1.35f : 0.65f;
    for (float x : {-1.15f, 1.15f})
      b.cylinder({x, g + 1.3f, z}, {x, roof + 0.6f, z}, 0.11f, 8, kChrome);
  }
  b.box({0, g + 1.3f, -3.2f}, {2.2f, 0.15f, 1.0f}, {0.25f, 0.25f, 0.25f});  // fifth wheel
  for (float x : {-1.1f, 1.1f}) {
    for (float z : {2.2f, -1.6f, -2.9f}) wheel(b, x, z, 0.52f);
    b.box({x * 1.09f, g + 1.2f, -0.9f}, {0.06f, 0.1f, 0.12f}, kMarker, kMarker * 0.7f);
  }
  // Mirrors on arms beside the doors.
  for (float x : {-1.5f, 1.5f}) {
    b.box({x, windscreenY - 0.1f, cabFront - 0.3f}, {0.15f, 0.9f, 0.3f}, {0.1f, 0.1f, 0.1f});
  }
  return b.finish();
}

// Moves a built mesh `dz` metres along its Z axis.
void moveAlongZ(MeshData& m, float dz) {
  for (auto& v : m.vertices) v.position.z += dz;
  for (auto& p : m.parts) {
    p.boundsMin.z += dz;
    p.boundsMax.z += dz;
  }
  for (auto& l : m.lights) l.position.z += dz;
  m.boundsMin.z += dz;
  m.boundsMax.z += dz;
}

// Box or tanker semi-trailer, facing +Z, 12 m long; kingpin at its front, axles near the back.
// Drawn round its middle, then moved so that the origin is between its axles, as the physics has
// a trailer: its box from 2 m behind the axles to 10 m ahead (the kingpin at 9.4 m).
MeshData trailer(bool tanker) {
  MeshBuilder b;
  const float g = kGround;
  if (tanker) {
    const Vec3 steel{0.6f, 0.62f, 0.65f};
    b.box({0, g + 1.0f, 0}, {1.2f, 0.3f, 11.5f}, kChassis);
    b.cylinder({0, g + 2.3f, -5.6f}, {0, g + 2.3f, 5.4f}, 1.3f, 18, steel);
    // Rounded end caps and the bands that hold the barrel.
    for (auto [z0, z1] : {std::pair{5.4f, 5.8f}, std::pair{-6.0f, -5.6f}}) {
      b.cylinder({0, g + 2.3f, z0}, {0, g + 2.3f, z1}, 1.15f, 18, steel * 0.9f);
    }
    for (float z = -4.5f; z <= 4.6f; z += 3.0f) {
      b.cylinder({0, g + 2.3f, z}, {0, g + 2.3f, z + 0.15f}, 1.34f, 18, steel * 0.7f);
    }
    b.box({0, g + 3.65f, 0}, {0.6f, 0.08f, 10.0f}, {0.2f, 0.2f, 0.2f});  // walkway
    for (float x : {-0.35f, 0.35f}) {
      b.box({x, g + 3.95f, 0}, {0.04f, 0.04f, 10.0f}, {0.8f, 0.7f, 0.1f});  // hand rails
    }
    // Rear ladder and the orange hazard plate.
    for (float x : {-0.25f, 0.25f}) b.box({x, g + 2.3f, -6.05f}, {0.05f, 3.0f, 0.05f}, kChrome);
    b.box({0, g + 1.6f, -6.1f}, {0.5f, 0.35f, 0.03f}, {0.9f, 0.4f, 0.02f}, {0.25f, 0.1f, 0});
    for (float x : {-1.32f, 1.32f}) {
      for (float z = -4.5f; z <= 4.5f; z += 3.0f) {
        b.box({x, g + 1.3f, z}, {0.05f, 0.1f, 0.15f}, kMarker, kMarker * 0.7f);
      }
    }
  } else {
    // Weathered grey: pale enough to read at night, dark enough not to glare under the camera.
    const Vec3 body{0.3f, 0.29f, 0.27f};
    const Vec3 band{0.08f, 0.2f, 0.5f};
    b.box({0, g + 2.6f, 0}, {2.5f, 3.0f, 12.0f}, body);
    b.box({0, g + 1.0f, 0}, {2.3f, 0.3f, 12.0f}, kChassis);
    for (float x : {-1.26f, 1.26f}) {
      b.box({x, g + 2.0f, 0}, {0.02f, 0.45f, 11.6f}, band);  // the haulier's colour band
      for (float z = -5.0f; z <= 5.1f; z += 2.5f) {
        b.box({x, g + 1.25f, z}, {0.05f, 0.1f, 0.15f}, kMarker, kMarker * 0.7f);
      }
      b.box({x * 0.8f, g + 1.0f, 4.0f}, {0.1f, 1.0f, 0.1f}, kChassis);  // landing legs
    }
    // Rear doors: the seam and the lock bars; a reflective underrun bar.
    b.box({0, g + 2.6f, -6.01f}, {0.05f, 2.9f, 0.02f}, body * 0.4f);
    for (float x : {-0.6f, 0.6f}) b.box({x, g + 2.6f, -6.03f}, {0.05f, 2.8f, 0.04f}, kChrome);
    b.box({0, g + 1.2f, -6.05f}, {2.4f, 0.25f, 0.08f}, {0.9f, 0.6f, 0.1f}, {0.3f, 0.2f, 0.02f});
    for (float x : {-1.0f, 0.0f, 1.0f}) {
      b.box({x, g + 4.05f, -6.02f}, {0.12f, 0.08f, 0.04f}, kTailLamp, kTailLamp * 0.6f);
    }
  }
  for (float side : {-1.0f, 1.0f}) {
    b.box({side, g + 1.1f, -6.1f}, {0.25f, 0.2f, 0.04f}, kTailLamp, kTailLamp);
    for (float z : {-4.6f, -3.4f}) wheel(b, side * 1.05f, z, 0.5f);
  }
  MeshData m = b.finish();
  moveAlongZ(m, 4.0f);
  return m;
}

// Kinds of traffic car: their outline and size differ.
enum class CarKind { Sedan, Hatch, Van, Pickup, Taxi };

MeshData car(CarKind kind, Vec3 paint) {
  MeshBuilder b;
  const float g = kGround;
  const float w = 1.8f;
  float length = 4.4f;
  switch (kind) {
    case CarKind::Sedan:
    case CarKind::Taxi:
      length = 4.5f;
      b.box({0, g + 0.65f, 0}, {w, 0.6f, length}, paint);                      // body
      b.box({0, g + 1.2f, -0.2f}, {w - 0.15f, 0.5f, 2.2f}, kGlass, kCabGlow);  // cabin glass
      b.box({0, g + 1.47f, -0.2f}, {w - 0.2f, 0.05f, 1.9f}, paint);            // roof
      break;
    case CarKind::Hatch:
      length = 3.9f;
      b.box({0, g + 0.65f, 0}, {w - 0.1f, 0.6f, length}, paint);
      b.box({0, g + 1.2f, -0.45f}, {w - 0.25f, 0.5f, 2.4f}, kGlass, kCabGlow);
      b.box({0, g + 1.47f, -0.45f}, {w - 0.3f, 0.05f, 2.2f}, paint);
      break;
    case CarKind::Van:
      length = 5.0f;
      b.box({0, g + 1.3f, -0.4f}, {w + 0.1f, 1.9f, 4.2f}, paint);  // load box
      b.box({0, g + 0.8f, 2.1f}, {w + 0.1f, 0.8f, 0.8f}, paint);   // nose
      b.box({0, g + 1.6f, 1.81f}, {w, 0.7f, 0.04f}, kGlass, kCabGlow);
      break;
    case CarKind::Pickup:
      length = 5.4f;
      b.box({0, g + 0.75f, 0}, {w + 0.1f, 0.7f, length}, paint);
      b.box({0, g + 1.45f, 0.9f}, {w, 0.75f, 1.9f}, paint);
      b.box({0, g + 1.5f, 1.86f}, {w - 0.2f, 0.55f, 0.04f}, kGlass, kCabGlow);
      // The open bed: a dark floor inside low sides.
      b.box({0, g + 1.12f, -1.3f}, {w - 0.1f, 0.04f, 2.4f}, kChassis);
      break;
  }
  if (kind == CarKind::Taxi) {
    b.box({0, g + 1.6f, -0.2f}, {0.7f, 0.22f, 0.3f}, {1, 0.9f, 0.5f}, {0.9f, 0.75f, 0.3f});
  }
  for (float side : {-1.0f, 1.0f}) {
    b.box({side * (w / 2 - 0.3f), g + 0.75f, length / 2 + 0.01f}, {0.35f, 0.15f, 0.04f}, {1, 1, 1},
          kHeadlamp);
    b.box({side * (w / 2 - 0.25f), g + 0.8f, -length / 2 - 0.01f}, {0.3f, 0.15f, 0.04f}, kTailLamp,
          kTailLamp);
    for (float z : {length / 2 - 0.9f, -length / 2 + 0.9f})
      wheel(b, side * (w / 2 - 0.1f), z, 0.35f);
  }
  return b.finish();
}

MeshData bus() {
  MeshBuilder b;
  const float g = kGround;
  const Vec3 paint{0.1f, 0.3f, 0.55f};
  const float length = 11.0f, w = 2.5f;
  b.box({0, g + 1.2f, 0}, {w, 1.6f, length}, paint);
  b.box({0, g + 2.5f, 0}, {w, 1.0f, length - 0.2f}, kGlass, {0.3f, 0.25f, 0.15f});  // lit inside
  b.box({0, g + 3.1f, 0}, {w, 0.2f, length}, paint * 0.8f);
  // Destination board over the windscreen.
  b.box({0, g + 2.85f, length / 2 + 0.02f}, {1.6f, 0.3f, 0.04f}, {1, 0.6f, 0.1f},
        {0.9f, 0.5f, 0.05f});
  for (float side : {-1.0f, 1.0f}) {
    b.box({side * (w / 2 - 0.3f), g + 0.8f, length / 2 + 0.01f}, {0.35f, 0.2f, 0.04f}, {1, 1, 1},
          kHeadlamp);
    b.box({side * (w / 2 - 0.3f), g + 0.9f, -length / 2 - 0.01f}, {0.3f, 0.25f, 0.04f}, kTailLamp,
          kTailLamp);
    for (float z : {length / 2 - 2.0f, -length / 2 + 2.5f})
      wheel(b, side * (w / 2 - 0.15f), z, 0.5f);
  }
  return b.finish();
}

// What a walker wears.
struct Outfit {
  Vec3 coat;
  Vec3 trousers;
  Vec3 skin;
  float height = 1.8f;  // metres
  bool hiVis = false;   // a reflective coat glows in headlights
  bool bag = false;
};

MeshData walker(const Outfit& o) {
  MeshBuilder b;
  const float k = o.height / 1.8f;  // every measure below is for a 1.8 m adult
  for (float x : {-0.1f, 0.1f})
    b.box({x * k, 0.45f * k, 0}, {0.15f * k, 0.9f * k, 0.22f * k}, o.trousers);
  b.box({0, 1.2f * k, 0}, {0.5f * k, 0.65f * k, 0.3f * k}, o.coat,
        o.hiVis ? o.coat * 0.2f : Vec3{});
  for (float x : {-0.31f, 0.31f}) {
    b.box({x * k, 1.15f * k, 0}, {0.12f * k, 0.6f * k, 0.14f * k}, o.coat * 0.9f);  // arms
  }
  if (o.hiVis)
    b.box({0, 1.25f * k, 0.16f * k}, {0.5f * k, 0.06f * k, 0.02f}, {0.8f, 0.8f, 0.8f},
          {0.3f, 0.3f, 0.3f});
  b.box({0, 1.68f * k, 0}, {0.24f * k, 0.27f * k, 0.24f * k}, o.skin);
  b.box({0, 1.84f * k, -0.01f}, {0.26f * k, 0.07f * k, 0.26f * k}, o.trousers * 0.7f);  // hair
  if (o.bag) b.box({0.4f * k, 0.95f * k, 0}, {0.12f * k, 0.3f * k, 0.35f * k}, {0.2f, 0.1f, 0.05f});
  return b.finish();
}

// Four traffic paints: silver, deep red, night blue, white.
constexpr std::array<Vec3, 4> kCarPaints{
    {{0.3f, 0.3f, 0.33f}, {0.4f, 0.04f, 0.04f}, {0.05f, 0.1f, 0.3f}, {0.65f, 0.65f, 0.63f}}};

const std::map<std::string, std::function<MeshData()>, std::less<>>& builders() {
  static const auto kBuilders = [] {
    std::map<std::string, std::function<MeshData()>, std::less<>> r;
    const TruckStyle red{
        .paint = {0.5f, 0.05f, 0.04f}, .stripe = {0.6f, 0.6f, 0.6f}, .roundLamps = true};
    r["truck"] = r["truck_0"] = [red] { return truck(red); };
    // Long-nosed blue hauler with chrome stacks.
    r["truck_1"] = [] {
      return truck({.paint = {0.04f, 0.12f, 0.45f},
                    .stripe = {0.5f, 0.5f, 0.52f},
                    .bonnet = true,
                    .stacks = true,
                    .roundLamps = true});
    };
    // White high-roof sleeper with a roof light bar.
    r["truck_2"] = [] {
      return truck({.paint = {0.62f, 0.62f, 0.64f},
                    .stripe = {0.05f, 0.05f, 0.06f},
                    .highRoof = true,
                    .roofLamps = true});
    };
    // Orange flat-front with a sun visor and a bull bar.
    r["truck_3"] = [] {
      return truck({.paint = {0.6f, 0.22f, 0.01f},
                    .stripe = {0.08f, 0.08f, 0.08f},
                    .bullBar = true,
                    .visor = true});
    };
    // Green bonneted hauler, high roof, roof markers and stacks.
    r["truck_4"] = [] {
      return truck({.paint = {0.03f, 0.25f, 0.08f},
                    .stripe = {0.7f, 0.55f, 0.1f},
                    .bonnet = true,
                    .highRoof = true,
                    .stacks = true,
                    .roofLamps = true,
                    .visor = true});
    };
    r["trailer_box"] = [] { return trailer(false); };
    r["trailer_tanker"] = [] { return trailer(true); };
    r["car"] = [] { return car(CarKind::Sedan, kCarPaints[0]); };
    r["car_taxi"] = [] { return car(CarKind::Taxi, {0.75f, 0.55f, 0.02f}); };
    r["bus"] = bus;
    const std::array<std::pair<const char*, CarKind>, 4> kinds{{{"car_sedan", CarKind::Sedan},
                                                                {"car_hatch", CarKind::Hatch},
                                                                {"car_van", CarKind::Van},
                                                                {"car_pickup", CarKind::Pickup}}};
    for (const auto& [name, kind] : kinds) {
      // The binding is named again for the captures: C++20 allows capturing it directly, but not
      // every compiler the game is built with does yet.
      r[name] = [kind = kind] { return car(kind, kCarPaints[0]); };
      for (std::size_t p = 0; p < kCarPaints.size(); ++p) {
        r[std::string(name) + "_" + std::to_string(p)] = [kind = kind, p] {
          return car(kind, kCarPaints[p]);
        };
      }
    }
    const std::array<Outfit, 5> outfits{{
        {.coat = {0.75f, 0.7f, 0.1f},
         .trousers = {0.12f, 0.12f, 0.2f},
         .skin = {0.5f, 0.35f, 0.25f},
         .hiVis = true},  // the crossing warden in a reflective coat
        {.coat = {0.35f, 0.05f, 0.05f},
         .trousers = {0.1f, 0.1f, 0.1f},
         .skin = {0.55f, 0.4f, 0.3f},
         .bag = true},
        {.coat = {0.1f, 0.2f, 0.35f},
         .trousers = {0.25f, 0.22f, 0.18f},
         .skin = {0.3f, 0.2f, 0.12f},
         .height = 1.7f},
        {.coat = {0.45f, 0.42f, 0.38f},
         .trousers = {0.05f, 0.05f, 0.08f},
         .skin = {0.6f, 0.45f, 0.35f},
         .height = 1.85f},
        {.coat = {0.2f, 0.45f, 0.1f},
         .trousers = {0.1f, 0.12f, 0.3f},
         .skin = {0.5f, 0.35f, 0.25f},
         .height = 1.3f,
         .bag = true},  // a child with a school bag
    }};
    r["pedestrian"] = [o = outfits[0]] { return walker(o); };
    for (std::size_t k = 0; k < outfits.size(); ++k) {
      r["walker_" + std::to_string(k)] = [o = outfits[k]] { return walker(o); };
    }
    return r;
  }();
  return kBuilders;
}

}  // namespace

std::optional<MeshData> VehicleMeshes::build(std::string_view name) {
  const auto& b = builders();
  auto it = b.find(name);
  if (it == b.end()) return std::nullopt;
  return it->second();
}

}  // namespace nh

namespace nh {

std::optional<VehicleMeshes::Modelled> VehicleMeshes::modelFor(std::string_view name) {
  static constexpr std::array<std::string_view, 13> kOwn{
      "truck_0", "truck_1",  "truck_2", "truck_3",   "truck_4", "trailer_box", "trailer_tanker",
      "car",     "car_taxi", "bus",     "car_hatch", "car_van", "car_pickup"};
  if (std::find(kOwn.begin(), kOwn.end(), name) != kOwn.end())
    return Modelled{std::string(name), {}};
  // The saloon's model is `car`; each kind's four paints are its one model repainted.
  const auto kind = [](std::string_view k) {
    return k == "car_sedan" ? std::string("car") : std::string(k);
  };
  if (name == "car_sedan") return Modelled{"car", {}};
  if (name == "truck") return Modelled{"truck_0", {}};  // the first truck's other name
  for (std::string_view k : {"car_sedan", "car_hatch", "car_van", "car_pickup"}) {
    if (name.size() == k.size() + 2 && name.substr(0, k.size()) == k && name[k.size()] == '_') {
      const int p = name.back() - '0';
      if (p >= 0 && p < static_cast<int>(kCarPaints.size())) {
        return Modelled{kind(k), kCarPaints[static_cast<std::size_t>(p)]};
      }
    }
  }
  return std::nullopt;
}

}  // namespace nh
