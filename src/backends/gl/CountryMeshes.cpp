#include "backends/gl/CountryMeshes.h"

#include "backends/gl/MeshBuilder.h"

namespace nh {

namespace {

// Linear colours at night; emissive parts glow unlit through the haze.
constexpr Vec3 kWhitewash{0.16f, 0.15f, 0.13f};
constexpr Vec3 kRoof{0.07f, 0.035f, 0.03f};
constexpr Vec3 kBarnWood{0.09f, 0.04f, 0.03f};
constexpr Vec3 kDark{0.02f, 0.02f, 0.02f};
constexpr Vec3 kWindowGlow{1.2f, 0.8f, 0.4f};  // lamplight behind curtains
constexpr Vec3 kYardGlow{1.6f, 1.2f, 0.7f};

// A pitched roof over a box of `w` x `d` metres with its eaves at `eaves` and ridge at `ridge`,
// the ridge along X, centred on (cx, cz).
void roof(MeshBuilder& b, float cx, float cz, float w, float d, float eaves, float ridge,
          Vec3 color) {
  const float x0 = cx - w / 2 - 0.3f, x1 = cx + w / 2 + 0.3f;
  const float z0 = cz - d / 2 - 0.3f, z1 = cz + d / 2 + 0.3f;
  b.quad({x0, eaves, z1}, {x0, ridge, cz}, {x1, ridge, cz}, {x1, eaves, z1}, color);
  b.quad({x1, eaves, z0}, {x1, ridge, cz}, {x0, ridge, cz}, {x0, eaves, z0}, color);
  // Gables, in the walls' colour.
  b.triangle({x0 + 0.3f, eaves, z0 + 0.3f}, {x0 + 0.3f, ridge, cz}, {x0 + 0.3f, eaves, z1 - 0.3f},
             color * 1.4f);
  b.triangle({x1 - 0.3f, eaves, z1 - 0.3f}, {x1 - 0.3f, ridge, cz}, {x1 - 0.3f, eaves, z0 + 0.3f},
             color * 1.4f);
}

// A farmhouse of two floors with lit windows on its front (+Z) and sides, a barn beside it and
// a lamp over the yard between them.
MeshData farmhouse() {
  MeshBuilder b;
  // The house: 11 x 7 m, eaves at 6 m.
  b.box({0, 3, 0}, {11, 6, 7}, kWhitewash);
  roof(b, 0, 0, 11, 7, 6, 9, kRoof);
  b.box({3.5f, 9.5f, 0}, {0.8f, 1.6f, 0.8f}, kRoof);  // chimney
  // Windows a hand in front of the walls; most are lit at this hour.
  for (int floor = 0; floor < 2; ++floor) {
    for (int k = 0; k < 4; ++k) {
      const float x = -3.9f + 2.6f * static_cast<float>(k);
      const float y = 1.6f + 2.8f * static_cast<float>(floor);
      const bool lit = (k + floor * 3) % 4 != 2;
      b.box({x, y, 3.55f}, {1.1f, 1.3f, 0.1f}, kDark, lit ? kWindowGlow : Vec3{});
    }
  }
  b.box({5.55f, 1.6f, 1.2f}, {0.1f, 1.3f, 1.1f}, kDark, kWindowGlow);
  b.box({-5.55f, 4.4f, -1.0f}, {0.1f, 1.3f, 1.1f}, kDark, kWindowGlow);
  b.box({1.3f, 1.1f, 3.55f}, {1.2f, 2.2f, 0.12f}, kBarnWood);  // door
  // The barn, 14 m off to the side: dark, its doors ajar with a warm light inside.
  b.box({-15, 3.5f, -2}, {10, 7, 14}, kBarnWood);
  roof(b, -15, -2, 10, 14, 7, 10, kRoof * 0.8f);
  b.box({-15, 2, 5.06f}, {2.2f, 4, 0.1f}, kDark, kWindowGlow * 0.5f);
  // The yard lamp on its pole between the two.
  b.cylinder({-7, 0, 6}, {-7, 6, 6}, 0.12f, 6, kDark);
  b.box({-7, 6.1f, 6}, {0.5f, 0.3f, 0.5f}, kDark, kYardGlow);
  b.light({-7, 5.8f, 6}, {1.0f, 0.75f, 0.45f}, 16);
  return b.finish();
}

}  // namespace

std::optional<MeshData> CountryMeshes::build(std::string_view name) {
  if (name == "farmhouse") return farmhouse();
  return std::nullopt;
}

}  // namespace nh
