#pragma once

#include <cstdint>
#include <vector>

namespace nh {

// What the UI hands to a renderer each frame: quads in window pixels, drawn in list order over
// the 3D view, and one 8-bit coverage atlas (glyphs and icons) that textured quads sample. It
// knows nothing of any graphics API; a renderer turns it into whatever it draws with.

// Straight (not premultiplied) alpha, 0 to 1.
struct UiColor {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const UiColor&) const = default;
};

// A corner of a quad: window pixels (origin top-left, y down) and atlas coordinates (0 to 1,
// origin at the atlas's top-left texel row).
struct UiVertex {
  float x = 0, y = 0;
  float u = 0, v = 0;
};

enum class UiTexture : std::uint8_t {
  None,   // a plain quad of `color`
  Atlas,  // colour `color.rgb`, alpha `color.a` times the atlas coverage at (u, v)
};

// Corners in order top-left, top-right, bottom-right, bottom-left of the unrotated shape; drawn as
// the triangles 0-1-2 and 0-2-3. Rotated shapes (the route arrow) keep that order.
struct UiQuad {
  UiVertex corners[4];
  UiColor color;
  UiTexture texture = UiTexture::None;
};

// Single-channel coverage, row-major, `width * height` bytes, top row first. `revision` grows
// whenever the pixels change, so a renderer uploads the texture again only then. Sample it with
// linear filtering and no mipmaps: glyphs are rasterised at the size they are drawn.
struct UiAtlas {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint64_t revision = 0;
};

// One frame of UI. `width` and `height` are the window size in pixels the list was laid out for.
// The atlas belongs to the UI and lives as long as it; it may be null when nothing is textured.
class UiDrawList {
 public:
  int width = 0;
  int height = 0;
  std::vector<UiQuad> quads;
  const UiAtlas* atlas = nullptr;

  void clear() { quads.clear(); }

  // An axis-aligned rectangle (x, y its top-left corner).
  void rect(float x, float y, float w, float h, UiColor color) {
    UiQuad q;
    q.corners[0] = {x, y, 0, 0};
    q.corners[1] = {x + w, y, 0, 0};
    q.corners[2] = {x + w, y + h, 0, 0};
    q.corners[3] = {x, y + h, 0, 0};
    q.color = color;
    quads.push_back(q);
  }

  // An axis-aligned rectangle showing the atlas region (u0, v0)-(u1, v1) tinted by `color`.
  void image(float x, float y, float w, float h, float u0, float v0, float u1, float v1,
             UiColor color) {
    UiQuad q;
    q.corners[0] = {x, y, u0, v0};
    q.corners[1] = {x + w, y, u1, v0};
    q.corners[2] = {x + w, y + h, u1, v1};
    q.corners[3] = {x, y + h, u0, v1};
    q.color = color;
    q.texture = UiTexture::Atlas;
    quads.push_back(q);
  }
};

}  // namespace nh
