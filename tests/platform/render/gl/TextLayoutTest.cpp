#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/FontFinder.h"
#include "platform/render/gl/GlUiPass.h"
#include "platform/ui/UIRect.h"

namespace dt::test {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const FontFinder::Found font = FontFinder::Find();
    ASSERT_TRUE(font.Ok()) << font.error;
    std::string error;
    ASSERT_TRUE(fonts.Load(font.regular, font.bold, &error)) << error;
  }
  std::vector<PlacedGlyph> Lay(std::string_view text, const TextStyle& style, float w,
                               float h = 200) {
    std::vector<PlacedGlyph> out;
    layout.Layout(fonts, text, style, w, h, out);
    return out;
  }
  FontLibrary fonts;
  TextLayout layout;
};

TEST_F(TextLayoutTest, BoldTagsSwitchToTheBoldFace) {
  TextStyle style;
  style.fontSize = 20;
  const auto glyphs = Lay("ab <b>cd</b>", style, 0);
  ASSERT_EQ(glyphs.size(), 4u);  // spaces place nothing
  const FontAtlas* regular = &fonts.Get(false, 20);
  const FontAtlas* bold = &fonts.Get(true, 20);
  EXPECT_NE(regular, bold);
  EXPECT_EQ(glyphs[0].atlas, regular);
  EXPECT_EQ(glyphs[1].atlas, regular);
  EXPECT_EQ(glyphs[2].atlas, bold);
  EXPECT_EQ(glyphs[3].atlas, bold);
  // Without rich text the tags are shown as they are.
  style.richText = false;
  EXPECT_EQ(Lay("<b>x</b>", style, 0).size(), 8u);
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndAligns) {
  TextStyle style;
  style.fontSize = 16;
  Lay("one", style, 0);
  const float word = layout.textWidth();
  const float line = layout.textHeight();
  // Three words in a box one and a half words wide: three lines.
  auto glyphs = Lay("one one one", style, word * 1.5f);
  EXPECT_NEAR(layout.textHeight(), 3 * line, 0.5f);
  EXPECT_LE(layout.textWidth(), word * 1.5f);
  for (const PlacedGlyph& g : glyphs) EXPECT_LE(g.x1, word * 1.5f + 1);
  style.wrap = false;
  Lay("one one one", style, word * 1.5f);
  EXPECT_NEAR(layout.textHeight(), line, 0.5f);
  EXPECT_GT(layout.textWidth(), word * 2);

  // Centred text sits in the middle of the box; right-aligned ends at its edge.
  style.alignment = TextAnchor::MiddleCenter;
  glyphs = Lay("one", style, 200, 100);
  float lo = 1e9f, hi = -1e9f;
  for (const PlacedGlyph& g : glyphs) {
    lo = std::min(lo, g.x0);
    hi = std::max(hi, g.x1);
  }
  EXPECT_NEAR((lo + hi) / 2, 100, 2);
  style.alignment = TextAnchor::UpperRight;
  glyphs = Lay("one", style, 200, 100);
  EXPECT_NEAR(glyphs.back().x1, 200, 2);
}

TEST_F(TextLayoutTest, OddInputNeverBreaksTheLayout) {
  TextStyle style;
  style.fontSize = 400;  // beyond the largest atlas: scaled up
  auto glyphs = Lay("W", style, 0);
  ASSERT_EQ(glyphs.size(), 1u);
  EXPECT_GT(glyphs[0].x1 - glyphs[0].x0, 200);
  style.fontSize = 12;
  // Broken UTF-8, characters outside the atlas, a word wider than the box, empty text.
  EXPECT_FALSE(Lay("a\xff\xc3z \xe6\x97\xa5 \xe2\x82\xac", style, 0).empty());
  EXPECT_FALSE(Lay("averyveryverylongword", style, 10).empty());
  EXPECT_TRUE(Lay("", style, 100).empty());
  std::string error;
  FontLibrary none;
  EXPECT_FALSE(none.Load("/nonexistent.ttf", "", &error));
  EXPECT_NE(error.find("/nonexistent.ttf: the font is missing"), std::string::npos) << error;
  std::vector<PlacedGlyph> out;
  layout.Layout(none, "text", style, 100, 100, out);
  EXPECT_TRUE(out.empty());
}

TEST(RadialFill, CoversTheSweptPartOfTheRectangle) {
  const Rect r{0, 0, 100, 50};
  std::vector<Vector2> rim;
  RadialFillRim(r, 0, 0, true, rim);
  EXPECT_TRUE(rim.empty());
  // Full: every corner is on the rim and the fan closes where it began.
  RadialFillRim(r, 1, 0, true, rim);
  for (Vector2 corner : {Vector2{0, 0}, Vector2{100, 0}, Vector2{100, 50}, Vector2{0, 50}})
    EXPECT_TRUE(std::any_of(rim.begin(), rim.end(),
                            [&](Vector2 p) { return (p - corner).magnitude() < 1e-3f; }))
        << corner.x << "," << corner.y;
  EXPECT_LT((rim.front() - rim.back()).magnitude(), 1e-3f);
  // A quarter from the bottom: clockwise it ends at the left edge, otherwise at the right.
  RadialFillRim(r, 0.25f, 0, true, rim);
  EXPECT_NEAR(rim.front().x, 50, 1e-3);
  EXPECT_NEAR(rim.front().y, 0, 1e-3);
  EXPECT_NEAR(rim.back().x, 0, 1e-3);
  EXPECT_NEAR(rim.back().y, 25, 1e-3);
  RadialFillRim(r, 0.25f, 0, false, rim);
  EXPECT_NEAR(rim.back().x, 100, 1e-3);
  // Half from the top, clockwise: down the right side to the bottom.
  RadialFillRim(r, 0.5f, 2, true, rim);
  EXPECT_NEAR(rim.front().y, 50, 1e-3);
  EXPECT_NEAR(rim.back().x, 50, 1e-3);
  EXPECT_NEAR(rim.back().y, 0, 1e-3);
  for (Vector2 p : rim) EXPECT_GE(p.x, 50 - 1e-3);
}

}  // namespace
}  // namespace dt::test
