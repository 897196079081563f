/*
 * Loads a TrueType font through stb_truetype, measures and wraps UTF-8 text with it, and
 * rasterises glyphs and icons on demand into one coverage atlas. A glyph or icon is looked up in
 * cache_ first; on a miss, place reserves a rectangle in the atlas and the caller fills in the
 * pixels. Without a font the metrics are 0, but icons still work, since their shapes are computed
 * here. Loading a font or filling the largest atlas calls reset, which drops cache and pixels
 * together, so bitmap positions obtained before it no longer hold.
 */
#include "platform/ui/UiFont.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace nh {

namespace {

constexpr int kAtlasWidth = 1024;
// The height doubles when room runs out: 512, 1024, 2048, then 4096.
constexpr int kAtlasStartHeight = 512;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kPadding = 1;  // empty texels around each bitmap, so linear filtering never bleeds
// Larger requests are clamped to this; it must stay below 65536, because the cache keys give the
// size 16 bits.
constexpr int kMaxPixels = 512;
constexpr char32_t kReplacement = 0xFFFD;

// Cache keys: glyph index or icon number, pixel size, and which of the two it is.
std::uint64_t glyphKey(int glyph, int px) {
  // Glyph 36 at 40 pixels gives 36 * 65536 + 40 = 2359336. Going through uint32_t keeps a negative
  // index from spreading into the top bits.
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(glyph)) << 16) |
         static_cast<std::uint64_t>(px);
}
std::uint64_t iconKey(UiIcon icon, int px) {
  // Bit 63 marks an icon. Glyph keys end at bit 47, so the two kinds cannot collide in the shared
  // cache.
  return (1ull << 63) | (static_cast<std::uint64_t>(icon) << 16) | static_cast<std::uint64_t>(px);
}

bool inTriangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
  const auto side = [](float px, float py, float qx, float qy, float rx, float ry) {
    return (px - rx) * (qy - ry) - (qx - rx) * (py - ry);
  };
  // Each value's sign tells on which side of an edge the point lies. Mixed signs mean outside, so
  // corners may be given in either winding, and a point on an edge counts as inside.
  const float d1 = side(x, y, ax, ay, bx, by);
  const float d2 = side(x, y, bx, by, cx, cy);
  const float d3 = side(x, y, cx, cy, ax, ay);
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
  const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}
bool inBox(float x, float y, float x0, float y0, float x1, float y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}
float distance(float x, float y, float cx, float cy) {
  return std::hypot(x - cx, y - cy);
}

// Whether a point of the unit square (x right, y down) is inside the icon's shape.
bool iconCovers(UiIcon icon, float x, float y) {
  switch (icon) {
    case UiIcon::ArrowLeft:
      return iconCovers(UiIcon::ArrowRight, 1 - x, y);
    case UiIcon::ArrowUp:
      // A quarter turn: the point (0.5, 0.05) near the top is tested as (0.95, 0.5), the right
      // arrow's tip.
      return iconCovers(UiIcon::ArrowRight, 1 - y, x);
    case UiIcon::ArrowRight:
      return inBox(x, y, 0.08f, 0.36f, 0.55f, 0.64f) ||
             inTriangle(x, y, 0.48f, 0.08f, 0.95f, 0.5f, 0.48f, 0.92f);
    case UiIcon::Lock: {
      const bool body = inBox(x, y, 0.15f, 0.45f, 0.85f, 0.95f);
      const bool keyhole =
          distance(x, y, 0.5f, 0.64f) < 0.08f || inBox(x, y, 0.47f, 0.64f, 0.53f, 0.8f);
      const float r = distance(x, y, 0.5f, 0.42f);
      // The upper half of a ring, then two short legs that carry its ends (0.2 to 0.31 and 0.69 to
      // 0.8) down into the body, which begins at 0.45.
      const bool shackle =
          (y <= 0.42f && r >= 0.19f && r <= 0.3f) ||
          (y > 0.42f && y < 0.46f &&
           (inBox(x, y, 0.2f, 0.42f, 0.31f, 0.46f) || inBox(x, y, 0.69f, 0.42f, 0.8f, 0.46f)));
      return (body && !keyhole) || shackle;
    }
    case UiIcon::Coin: {
      const float r = distance(x, y, 0.5f, 0.5f);
      return r <= 0.47f && !(r >= 0.31f && r <= 0.37f);
    }
    case UiIcon::Pause:
      return inBox(x, y, 0.2f, 0.15f, 0.4f, 0.85f) || inBox(x, y, 0.6f, 0.15f, 0.8f, 0.85f);
    case UiIcon::Warning: {
      const bool mark =
          inBox(x, y, 0.45f, 0.34f, 0.55f, 0.68f) || inBox(x, y, 0.45f, 0.74f, 0.55f, 0.83f);
      return inTriangle(x, y, 0.5f, 0.05f, 0.96f, 0.92f, 0.04f, 0.92f) && !mark;
    }
    case UiIcon::Wheel: {
      // A rim, a hub and three spokes (left, right and down), as a steering wheel.
      const float r = distance(x, y, 0.5f, 0.5f);
      const bool rim = r >= 0.38f && r <= 0.48f;
      const bool hub = r <= 0.12f;
      // The spokes run to 0.4, past the rim's inner edge at 0.38, so no gap shows between them.
      const bool across = r < 0.4f && std::fabs(y - 0.5f) <= 0.05f;
      const bool down = r < 0.4f && y > 0.5f && std::fabs(x - 0.5f) <= 0.05f;
      return rim || hub || across || down;
    }
    case UiIcon::None:
      break;
  }
  return false;
}

}  // namespace

// stbtt_fontinfo keeps a pointer to the font bytes instead of copying them, so data_ must stay
// unchanged for as long as an Info is in use.
struct UiFont::Info {
  stbtt_fontinfo font{};
  int ascent = 0, descent = 0, lineGap = 0;  // font units
  float scaleFor(int px) const { return stbtt_ScaleForPixelHeight(&font, static_cast<float>(px)); }
};

UiFont::UiFont() {
  reset();
}
// Defaulted below Info's definition, because destroying a std::unique_ptr needs the complete type.
UiFont::~UiFont() = default;

std::string UiFont::defaultPath(const std::string& assetsDir) {
  std::string shipped = assetsDir + "/fonts/DejaVuSans.ttf";
  std::error_code ec;
  // The error_code overload makes a missing file a plain false instead of an exception. The system
  // path below is returned untested; load reports it if it cannot be read.
  if (std::filesystem::is_regular_file(shipped, ec)) return shipped;
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::string UiFont::load(const std::string& path) {
  // Dropped before data_ is replaced, since the old Info points into those bytes. If loading
  // fails, no font is left and the metrics return 0.
  info_.reset();
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot be read";
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  auto info = std::make_unique<Info>();
  const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
  if (data_.size() < 12 || offset < 0 || !stbtt_InitFont(&info->font, data_.data(), offset)) {
    return path + ": not a TrueType font";
  }
  stbtt_GetFontVMetrics(&info->font, &info->ascent, &info->descent, &info->lineGap);
  info_ = std::move(info);
  // Cache keys do not say which font a glyph index belongs to, so the previous font's bitmaps must
  // go.
  reset();
  return {};
}

void UiFont::reset() {
  cache_.clear();
  atlas_.width = kAtlasWidth;
  atlas_.height = kAtlasStartHeight;
  atlas_.pixels.assign(
      static_cast<std::size_t>(atlas_.width) * static_cast<std::size_t>(atlas_.height), 0);
  // Counts on instead of restarting, so a renderer that remembers an earlier revision still sees a
  // change.
  ++atlas_.revision;
  shelfX_ = shelfY_ = shelfHeight_ = 0;
}

float UiFont::ascent(int px) const {
  return info_ ? static_cast<float>(info_->ascent) * info_->scaleFor(px) : 0;
}

float UiFont::lineHeight(int px) const {
  if (!info_) return 0;
  // Descent is normally negative, so subtracting it adds the part below the baseline. The scale
  // maps ascent minus descent to px, which makes the result px plus the scaled line gap.
  return static_cast<float>(info_->ascent - info_->descent + info_->lineGap) * info_->scaleFor(px);
}

int UiFont::glyphIndex(char32_t codepoint) const {
  if (!info_) return 0;
  int g = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
  // A character the font lacks falls back to U+FFFD, then to '?', and at last to glyph 0, the
  // font's own missing-glyph shape.
  if (g == 0 && codepoint != kReplacement) g = stbtt_FindGlyphIndex(&info_->font, kReplacement);
  if (g == 0) g = stbtt_FindGlyphIndex(&info_->font, '?');
  return g;
}

float UiFont::advance(int glyph, int px) const {
  if (!info_) return 0;
  int adv = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info_->font, glyph, &adv, &bearing);
  return static_cast<float>(adv) * info_->scaleFor(px);
}

float UiFont::kerning(int left, int right, int px) const {
  if (!info_) return 0;
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&info_->font, left, right)) *
         info_->scaleFor(px);
}

float UiFont::measure(std::string_view utf8, int px) const {
  float width = 0;
  int previous = -1;
  // nextCodepoint moves i on by at least one byte, even on malformed input, so the loop ends.
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = nextCodepoint(utf8, i);
    // A line break adds no width and stops kerning across it; the widths of several lines are
    // summed.
    if (cp == '\n') {
      previous = -1;
      continue;
    }
    const int g = glyphIndex(cp);
    if (previous >= 0) width += kerning(previous, g, px);
    width += advance(g, px);
    previous = g;
  }
  return width;
}

std::vector<std::string> UiFont::wrap(std::string_view utf8, int px, float maxWidth) const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // An empty text gives one empty line, and "a\n" gives "a" and an empty line; the loop leaves
  // through the break after the last paragraph.
  while (start <= utf8.size()) {
    const std::size_t nl = utf8.find('\n', start);
    const std::string_view para =
        utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    std::string line;
    std::size_t i = 0;
    while (i < para.size()) {
      // Next word with the spaces before it.
      std::size_t end = para.find(' ', i == 0 ? 0 : i + 1);
      if (end == std::string_view::npos) end = para.size();
      const std::string_view word = para.substr(i, end - i);
      std::string candidate = line + std::string(word);
      // The first word is taken whatever its width; the cutting loop below shortens it if needed.
      if (line.empty() || measure(candidate, px) <= maxWidth) {
        line = std::move(candidate);
      } else {
        lines.push_back(line);
        // The spaces at a break are dropped: when " two" does not fit after "one", the next line
        // starts with "two".
        const std::size_t first = word.find_first_not_of(' ');
        line = first == std::string_view::npos ? std::string() : std::string(word.substr(first));
      }
      // A word wider than a whole line is cut where it stops fitting.
      while (measure(line, px) > maxWidth) {
        std::size_t cut = 0, j = 0;
        while (j < line.size()) {
          std::size_t k = j;
          nextCodepoint(line, k);
          // Grows the piece by whole code points, so a UTF-8 sequence is not split. The first one
          // is accepted even when too wide, so each cut makes progress.
          if (cut > 0 && measure(std::string_view(line).substr(0, k), px) > maxWidth) break;
          cut = j = k;
        }
        // A single character wider than maxWidth cannot be cut further; without this exit the loop
        // would repeat forever.
        if (cut == 0 || cut >= line.size()) break;
        lines.push_back(line.substr(0, cut));
        line = line.substr(cut);
      }
      i = end;
    }
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Packs bitmaps left to right on shelves as tall as their tallest bitmap. On an empty atlas a 20 x
// 30 bitmap lands at (1, 1) and the next one starts at x = 22; a new shelf would put its first
// bitmap at y = 33.
UiFont::Bitmap UiFont::place(int width, int height) {
  if (shelfX_ + width + kPadding > atlas_.width) {
    shelfY_ += shelfHeight_ + kPadding;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  while (shelfY_ + height + kPadding > atlas_.height) {
    if (atlas_.height >= kAtlasMaxHeight) {
      // Full at its largest: start again; whatever is still in use is rasterised anew.
      reset();
      break;
    }
    // The width stays fixed, so existing rows keep their place in the buffer and cached positions
    // hold. Coordinates given as fractions of the height do change.
    atlas_.height *= 2;
    atlas_.pixels.resize(
        static_cast<std::size_t>(atlas_.width) * static_cast<std::size_t>(atlas_.height), 0);
  }
  Bitmap b;
  b.x = shelfX_ + kPadding;
  b.y = shelfY_ + kPadding;
  b.width = width;
  b.height = height;
  shelfX_ += width + kPadding;
  shelfHeight_ = std::max(shelfHeight_, height + kPadding);
  // Raised before the caller writes the pixels, so a renderer should compare revisions only after
  // glyph or icon has returned.
  ++atlas_.revision;
  return b;
}

// The result refers into cache_: use or copy it before the next glyph or icon call, which may
// reset the atlas and clear the cache.
const UiFont::Bitmap& UiFont::glyph(int glyph, int px) {
  px = std::clamp(px, 1, kMaxPixels);
  const auto key = glyphKey(glyph, px);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  Bitmap b;
  if (info_) {
    const float scale = info_->scaleFor(px);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info_->font, glyph, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // A glyph without ink, such as a space, takes no atlas room but is still cached below, so its
    // box is computed once.
    if (w > 0 && h > 0 && w < atlas_.width - 2 * kPadding) {
      b = place(w, h);
      // Renders straight into the atlas, with its width as the row stride. The pointer is taken
      // after place, which may have reallocated the pixels.
      stbtt_MakeGlyphBitmap(
          &info_->font,
          atlas_.pixels.data() + static_cast<std::ptrdiff_t>(b.y) * atlas_.width + b.x, w, h,
          atlas_.width, scale, scale, glyph);
    }
    // Set after place, whose result replaces the whole Bitmap. They are the box's offset from the
    // pen position on the baseline, y down, so top is usually negative.
    b.left = x0;
    b.top = y0;
  }
  // Stored only now, because place may have cleared the cache.
  return cache_[key] = b;
}

const UiFont::Bitmap& UiFont::icon(UiIcon icon, int px) {
  px = std::clamp(px, 1, kMaxPixels);
  const auto key = iconKey(icon, px);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  Bitmap b = place(px, px);
  // Coverage from 4 x 4 samples a pixel: smooth edges without a rasteriser of its own.
  constexpr int kSamples = 4;
  for (int y = 0; y < px; ++y) {
    for (int x = 0; x < px; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel; dividing by px maps them to
          // the unit square.
          const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) /
                          static_cast<float>(px);
          const float v = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) /
                          static_cast<float>(px);
          hits += iconCovers(icon, u, v) ? 1 : 0;
        }
      }
      // Scales 0 to 16 hits to 0 to 255; 8 hits give 127.
      atlas_.pixels[static_cast<std::size_t>(b.y + y) * static_cast<std::size_t>(atlas_.width) +
                    static_cast<std::size_t>(b.x + x)] =
          static_cast<std::uint8_t>(hits * 255 / (kSamples * kSamples));
    }
  }
  return cache_[key] = b;
}

// Decodes the character at i and moves i past it; i must be below s.size(). Malformed input yields
// U+FFFD and skips one byte, so decoding resumes at the next. The bytes C3 A9 give 3, then 3 * 64
// + 0x29 = 0xE9, and i grows by 2.
char32_t UiFont::nextCodepoint(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  int extra = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return kReplacement;
  }
  // i + extra is the index of the sequence's last byte, so this catches text that ends in
  // mid-character.
  if (i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char d = byte(i + static_cast<std::size_t>(k));
    if ((d & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  // kMin is indexed by the number of continuation bytes: C0 AF decodes to 0x2F, below the 0x80
  // that two bytes must reach, and is refused.
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

}  // namespace nh
