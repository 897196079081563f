#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/RectLayout.h"
#include "platform/ui/UiDrawList.h"

namespace nh {

// A TrueType font, its metrics and the coverage atlas its glyphs (and the UI's icons) are
// rasterised into. Text is UTF-8; sizes are whole pixels of the window, and a glyph is rasterised
// at exactly the size it is drawn, so text stays crisp at every window size. Kerning comes from
// the font's own tables.
class UiFont {
 public:
  // Where a bitmap lies in the atlas and how it sits against the pen: `left` and `top` are its
  // offset from the pen position on the baseline (y down, so `top` is usually negative).
  struct Bitmap {
    int x = 0, y = 0;  // atlas pixels
    int width = 0, height = 0;
    int left = 0, top = 0;
  };

  UiFont();
  ~UiFont();
  UiFont(const UiFont&) = delete;
  UiFont& operator=(const UiFont&) = delete;

  // Reads a TrueType file; "" when it loaded, else what is wrong. A font that did not load
  // measures every text as 0 wide and draws nothing.
  std::string load(const std::string& path);
  bool loaded() const { return info_ != nullptr; }
  // `assetsDir`/fonts/DejaVuSans.ttf when that file exists, else the file of the Debian package
  // fonts-dejavu-core.
  static std::string defaultPath(const std::string& assetsDir);

  // Metrics at `px` pixels (the font's ascender-to-descender height).
  float ascent(int px) const;
  float lineHeight(int px) const;
  // Width of one line of text: advances and kerning, no wrapping.
  float measure(std::string_view utf8, int px) const;
  // Lines no wider than `maxWidth`, broken at spaces; a word wider than a line is broken inside.
  // Explicit newlines always break.
  std::vector<std::string> wrap(std::string_view utf8, int px, float maxWidth) const;

  // The glyph index the font draws `codepoint` with (a replacement when it has none).
  int glyphIndex(char32_t codepoint) const;
  float advance(int glyph, int px) const;
  float kerning(int left, int right, int px) const;
  // The glyph's bitmap at `px`, rasterised into the atlas on first use.
  const Bitmap& glyph(int glyph, int px);
  // An icon's bitmap, `px` pixels square.
  const Bitmap& icon(UiIcon icon, int px);

  const UiAtlas& atlas() const { return atlas_; }

  // Decodes one code point at `i` and moves past it; malformed bytes give U+FFFD, one byte each.
  static char32_t nextCodepoint(std::string_view s, std::size_t& i);

 private:
  struct Info;
  Bitmap place(int width, int height);
  void reset();

  std::vector<unsigned char> data_;
  std::unique_ptr<Info> info_;
  UiAtlas atlas_;
  std::unordered_map<std::uint64_t, Bitmap> cache_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace nh
