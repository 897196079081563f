#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/UiFont.h"

namespace nh {
namespace {

class UiFontTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(font.load(UiFont::defaultPath(NH_SOURCE_DIR "/assets")), ""); }
  float glyphAdvance(char32_t c, int px) { return font.advance(font.glyphIndex(c), px); }
  UiFont font;
};

TEST_F(UiFontTest, MeasuresAdvancesWithKerningAndScalesWithSize) {
  // "AV" is a kerned pair in the font: the two letters sit closer than their advances.
  EXPECT_LT(font.measure("AV", 64), glyphAdvance('A', 64) + glyphAdvance('V', 64) - 1);
  EXPECT_FLOAT_EQ(font.measure("AV", 64),
                  glyphAdvance('A', 64) + glyphAdvance('V', 64) +
                      font.kerning(font.glyphIndex('A'), font.glyphIndex('V'), 64));
  // Twice the size is twice the width (within rounding of the glyph advances).
  const float small = font.measure("Level 10 locked", 20);
  EXPECT_NEAR(font.measure("Level 10 locked", 40), 2 * small, 0.01 * small);
  EXPECT_EQ(font.measure("", 40), 0);
  EXPECT_GT(font.lineHeight(40), 40 * 0.99);
}

TEST_F(UiFontTest, DecodesUtf8AndReplacesMalformedBytes) {
  struct Case {
    std::string bytes;
    std::vector<char32_t> expected;
  };
  const Case cases[] = {
      {"Az", {'A', 'z'}},
      {"\xC3\xA9", {0xE9}},                        // é, two bytes
      {"\xE2\x82\xAC", {0x20AC}},                  // €, three bytes
      {"\xF0\x9F\x9A\x9A", {0x1F69A}},             // a four-byte code point
      {"\xC3", {0xFFFD}},                          // cut short at the end
      {"\xC3(", {0xFFFD, '('}},                    // a lead byte without its continuation
      {"\xC0\x80", {0xFFFD, 0xFFFD}},              // an overlong zero, one replacement a byte
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate is no character
      {"\xFF", {0xFFFD}},
  };
  for (const auto& c : cases) {
    std::vector<char32_t> got;
    for (std::size_t i = 0; i < c.bytes.size();) got.push_back(UiFont::nextCodepoint(c.bytes, i));
    EXPECT_EQ(got, c.expected) << c.bytes;
  }
  // An accented letter measures as one glyph, not as its bytes.
  EXPECT_FLOAT_EQ(font.measure("\xC3\xA9", 40), glyphAdvance(0xE9, 40));
  // A character the font lacks is drawn as something visible, never as nothing.
  EXPECT_NE(font.glyphIndex(0x10FFFD), 0);
}

TEST_F(UiFontTest, WrapsAtSpacesIntoLinesThatFit) {
  const int px = 40;
  const std::string text = "Use the indicator before every turn and stop at the line";
  const float width = font.measure("Use the indicator before", px) + 1;
  const auto lines = font.wrap(text, px, width);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Use the indicator before");
  std::string joined;
  for (const auto& l : lines) {
    EXPECT_LE(font.measure(l, px), width) << l;
    joined += (joined.empty() ? "" : " ") + l;
  }
  EXPECT_EQ(joined, text);
  // Newlines always break; a word wider than the line is cut inside.
  EXPECT_EQ(font.wrap("Next\nlevel", px, 1000), (std::vector<std::string>{"Next", "level"}));
  const auto cut = font.wrap("Supercalifragilistic", px, font.measure("Super", px) + 1);
  ASSERT_GT(cut.size(), 1u);
  for (const auto& l : cut) EXPECT_LE(font.measure(l, px), font.measure("Super", px) + 1) << l;
}

TEST_F(UiFontTest, RasterisesEachGlyphOnceAtTheSizeItIsDrawn) {
  const int g = font.glyphIndex('R');
  const auto before = font.atlas().revision;
  const UiFont::Bitmap a = font.glyph(g, 30);
  EXPECT_GT(font.atlas().revision, before);
  EXPECT_GT(a.width, 10);
  EXPECT_LT(a.top, 0);  // above the baseline
  const auto after = font.atlas().revision;
  EXPECT_EQ(font.glyph(g, 30).x, a.x);
  EXPECT_EQ(font.atlas().revision, after);  // cached: nothing new to upload
  const UiFont::Bitmap big = font.glyph(g, 90);
  EXPECT_NEAR(big.height, 3 * a.height, 3);  // a new bitmap at the larger size, not a stretch
  // The bitmap holds ink: some texels fully covered, and the padding left empty.
  int full = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      full += font.atlas().pixels[static_cast<std::size_t>(a.y + y) *
                                      static_cast<std::size_t>(font.atlas().width) +
                                  static_cast<std::size_t>(a.x + x)] == 255;
    }
  }
  EXPECT_GT(full, 10);
  EXPECT_EQ(font.atlas().pixels[static_cast<std::size_t>((a.y - 1) * font.atlas().width + a.x)], 0);
}

TEST_F(UiFontTest, IconsAreShapesNotSquares) {
  // An arrow pointing right covers its tip's row at the right and not the corners there.
  const int px = 64;
  const UiFont::Bitmap b = font.icon(UiIcon::ArrowRight, px);
  const auto at = [&](int x, int y) {
    return font.atlas()
        .pixels[static_cast<std::size_t>(b.y + y) * static_cast<std::size_t>(font.atlas().width) +
                static_cast<std::size_t>(b.x + x)];
  };
  EXPECT_EQ(at(px * 9 / 10, px / 2), 255);  // the tip
  EXPECT_EQ(at(px * 9 / 10, 2), 0);         // above the tip
  EXPECT_EQ(at(2, px / 2 - 12), 0);         // beside the shaft
  const UiFont::Bitmap l = font.icon(UiIcon::ArrowLeft, px);
  EXPECT_EQ(
      font.atlas()
          .pixels[static_cast<std::size_t>((l.y + px / 2) * font.atlas().width + l.x + px / 10)],
      255);
}

TEST(UiFontFile, AFileThatIsNoFontLoadsAsNothing) {
  UiFont font;
  EXPECT_NE(font.load(NH_SOURCE_DIR "/CMakeLists.txt").find("not a TrueType font"),
            std::string::npos);
  EXPECT_NE(font.load("/nonexistent.ttf").find("cannot be read"), std::string::npos);
  EXPECT_FALSE(font.loaded());
  EXPECT_EQ(font.measure("Play", 40), 0);
}

}  // namespace
}  // namespace nh
