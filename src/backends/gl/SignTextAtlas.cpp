#include "backends/gl/SignTextAtlas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/ui/UiFont.h"

namespace nh {

namespace {

constexpr int kWidth = 512;   // pixels across the image: the longest text it can hold
constexpr int kMargin = 4;    // clear pixels round each text, so filtering keeps it apart
constexpr int kGlyphPx = 32;  // the font's size in a line of kLinePx
constexpr int kRows = 32;     // texts the image holds: the game's signs need a dozen

}  // namespace

SignTextAtlas::SignTextAtlas() : font_(std::make_unique<UiFont>()) {}
SignTextAtlas::~SignTextAtlas() = default;

std::string SignTextAtlas::load(const std::string& fontPath) {
  // Signs read better in the bold face of the font, where it lies beside it.
  const std::string plain = ".ttf";
  if (fontPath.ends_with(plain)) {
    const std::string bold = fontPath.substr(0, fontPath.size() - plain.size()) + "-Bold.ttf";
    std::error_code ec;
    if (std::filesystem::is_regular_file(bold, ec) && font_->load(bold).empty()) return {};
  }
  return font_->load(fontPath);
}

const SignTextAtlas::Entry* SignTextAtlas::find(const std::string& text) {
  if (text.empty() || !font_->loaded()) return nullptr;
  if (auto it = entries_.find(text); it != entries_.end()) return &it->second;

  if (rows_ == kRows) return nullptr;
  if (image_.pixels.empty()) {
    image_.width = kWidth;
    image_.height = kRows * kLinePx;
    image_.pixels.assign(static_cast<std::size_t>(image_.width) * image_.height, 0);
  }
  // A new line of the image, the text centred on it.
  const int rowTop = rows_ * kLinePx;
  ++rows_;
  const int height = image_.height;

  const float textWidth = std::min(font_->measure(text, kGlyphPx), float{kWidth - 2 * kMargin});
  const float left = (kWidth - textWidth) / 2;
  const float baseline = static_cast<float>(rowTop) +
                         (kLinePx + font_->ascent(kGlyphPx) * 0.72f) / 2;  // capitals' middle
  float pen = left;
  int previous = -1;
  for (std::size_t i = 0; i < text.size();) {
    const int glyph = font_->glyphIndex(UiFont::nextCodepoint(text, i));
    if (previous >= 0) pen += font_->kerning(previous, glyph, kGlyphPx);
    const UiFont::Bitmap& b = font_->glyph(glyph, kGlyphPx);
    const UiAtlas& from = font_->atlas();
    const int x0 = static_cast<int>(std::lround(pen)) + b.left;
    const int y0 = static_cast<int>(std::lround(baseline)) + b.top;
    for (int y = 0; y < b.height; ++y) {
      for (int x = 0; x < b.width; ++x) {
        const int tx = x0 + x, ty = y0 + y;
        if (tx < kMargin || tx >= kWidth - kMargin || ty < rowTop || ty >= rowTop + kLinePx) {
          continue;
        }
        const std::uint8_t c =
            from.pixels[static_cast<std::size_t>(b.y + y) * from.width + (b.x + x)];
        auto& to = image_.pixels[static_cast<std::size_t>(ty) * kWidth + tx];
        to = std::max(to, c);
      }
    }
    pen += font_->advance(glyph, kGlyphPx);
    previous = glyph;
  }
  ++image_.revision;

  Entry e;
  const float boxLeft = std::max(0.0f, left - kMargin);
  const float boxWidth = std::min(float{kWidth}, textWidth + 2 * kMargin);
  e.u0 = boxLeft / kWidth;
  e.u1 = (boxLeft + boxWidth) / kWidth;
  e.v0 = static_cast<float>(rowTop) / static_cast<float>(height);
  e.v1 = static_cast<float>(rowTop + kLinePx) / static_cast<float>(height);
  e.aspect = boxWidth / kLinePx;
  entries_.emplace(text, e);
  return &entries_.at(text);
}

}  // namespace nh
