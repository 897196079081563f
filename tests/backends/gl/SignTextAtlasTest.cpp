#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "backends/gl/SignTextAtlas.h"
#include "platform/ui/UiFont.h"

namespace nh {
namespace {

// Coverage of the image at (u, v), 0..1 of its width and height.
int at(const UiAtlas& image, float u, float v) {
  const int x = std::min(image.width - 1, static_cast<int>(u * static_cast<float>(image.width)));
  const int y = std::min(image.height - 1, static_cast<int>(v * static_cast<float>(image.height)));
  return image.pixels[static_cast<std::size_t>(y) * image.width + x];
}

// Covered pixels along the middle row of an entry, in runs: a letter is strokes with gaps, not a
// solid square.
int strokesAcross(const UiAtlas& image, const SignTextAtlas::Entry& e) {
  const float v = (e.v0 + e.v1) / 2;
  int runs = 0;
  bool inside = false;
  for (float u = e.u0; u < e.u1; u += 0.5f / static_cast<float>(image.width)) {
    const bool covered = at(image, u, v) > 128;
    if (covered && !inside) ++runs;
    inside = covered;
  }
  return runs;
}

// Each text is set once, in the font's letters, on a row of its own; "O" has its hole and "I"
// one stroke, and a second look finds the same place without setting it again.
TEST(SignTextAtlasTest, TextsAreSetInTheFontsLettersOnceEach) {
  SignTextAtlas atlas;
  ASSERT_EQ(atlas.load(UiFont::defaultPath(NH_SOURCE_DIR "/assets")), "");
  struct Row {
    const char* text;
    int least, most;  // covered runs along the middle of the capitals
  };
  const Row rows[] = {
      {"I", 1, 1},        // one upright
      {"O", 2, 2},        // the ring crossed twice: its middle is clear
      {"IOI", 4, 4},      // apart, in order
      {"PARKED", 6, 12},  // at least a stroke a letter
      {"DINER", 5, 10},   //
  };
  std::uint64_t revision = atlas.image().revision;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const SignTextAtlas::Entry* e = atlas.find(row.text);
    ASSERT_NE(e, nullptr);
    EXPECT_GT(atlas.image().revision, revision);
    revision = atlas.image().revision;
    const int strokes = strokesAcross(atlas.image(), *e);
    EXPECT_GE(strokes, row.least);
    EXPECT_LE(strokes, row.most);
    EXPECT_GT(e->aspect, 0.4f * static_cast<float>(std::string(row.text).size()));
  }
  const SignTextAtlas::Entry* again = atlas.find("PARKED");
  EXPECT_EQ(atlas.image().revision, revision) << "set twice";
  EXPECT_LT(again->v1, atlas.find("DINER")->v0 + 1e-6f) << "rows overlap";
  EXPECT_EQ(atlas.find(""), nullptr);

  SignTextAtlas fontless;
  EXPECT_NE(fontless.load("/nonexistent/font.ttf"), "");
  EXPECT_EQ(fontless.find("DINER"), nullptr);
}

}  // namespace
}  // namespace nh
