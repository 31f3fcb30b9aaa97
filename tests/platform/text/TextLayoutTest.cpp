// Line layout: the nine alignments, breaking at spaces and inside long words, truncation, auto-size,
// UTF-8 and kerning.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "platform/text/TextLayout.h"

namespace Engine {
namespace {

// Tolerance in layout pixels, wide enough for the rounding that builds up when many scaled
// advances are added.
constexpr float NEAR = 0.01f;

class TextLayoutTest : public ::testing::Test {
 protected:
  // Shared by the tests of the whole program, since opening the font is slow. The layout below
  // belongs to one test and is rebuilt by each Build call.
  GlyphAtlas& atlas = TextTests::DisplayAtlas();
  TextLayout layout;

  // Glyph sizes, advances and font metrics are stored for the atlas's base size and must be
  // multiplied by this factor. With a base size of 48, a font size of 96 gives 2.
  float Scale(float size) const { return size / static_cast<float>(atlas.Settings().BaseSize); }
  // The width of one unbroken line at a size.
  float Width(const std::string& text, float size = 48) {
    TextLayout single;
    // Overflow mode ignores the tiny area when breaking lines, so the text stays on one line. The
    // text must not be empty: that gives no lines, and at(0) would throw.
    single.Build(atlas, text, {.Area = {1, 1}, .FontSize = size, .Overflow = TextOverflow::Overflow});
    return single.Lines().at(0).Width;
  }
  // Begin and End are byte offsets, so this must get the same string that was passed to the last
  // Build.
  std::vector<std::string> LineTexts(const std::string& text) const {
    std::vector<std::string> lines;
    for (const LaidLine& line : layout.Lines())
      lines.push_back(text.substr(line.Begin, line.End - line.Begin));
    return lines;
  }
};

TEST_F(TextLayoutTest, NineAlignmentsPlaceTheBlockOfLines) {
  struct Case {
    TextAlignment Alignment;
    int Column;  // 0 left, 1 centre, 2 right
    int Row;     // 0 top, 1 middle, 2 bottom
  };
  const Case cases[] = {
      {TextAlignment::TopLeft, 0, 0},    {TextAlignment::Top, 1, 0},    {TextAlignment::TopRight, 2, 0},
      {TextAlignment::Left, 0, 1},       {TextAlignment::Center, 1, 1}, {TextAlignment::Right, 2, 1},
      {TextAlignment::BottomLeft, 0, 2}, {TextAlignment::Bottom, 1, 2}, {TextAlignment::BottomRight, 2, 2},
  };
  const Vector2 area{500, 300};
  const float size = 40;
  const float s = Scale(size);
  const FontMetrics& m = atlas.Metrics();
  // Two lines of different width show that each line is aligned on its own, while the vertical
  // position applies to the block as a whole.
  const std::string text = "Wide line\nnarrow";
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Alignment));
    layout.Build(
        atlas, text,
        {.Area = area, .FontSize = size, .Alignment = c.Alignment, .Overflow = TextOverflow::Overflow});
    ASSERT_EQ(layout.Lines().size(), 2u);
    for (const LaidLine& line : layout.Lines()) {
      const float expectedX = c.Column == 0   ? 0
                              : c.Column == 1 ? (area.x - line.Width) / 2
                                              : area.x - line.Width;
      EXPECT_NEAR(line.X, expectedX, NEAR);
    }
    // Heights are measured upwards from the bottom of the area, and Descender is negative. The
    // block therefore reaches from the first baseline plus the ascender down to the last baseline
    // plus the descender.
    const float blockTop = layout.Lines()[0].Baseline + m.Ascender * s;
    const float blockBottom = layout.Lines()[1].Baseline + m.Descender * s;
    EXPECT_NEAR(blockTop - blockBottom, layout.Height(), NEAR);
    // For the middle row, a block 100 high in an area of 300 has its top at (300 + 100) / 2 = 200,
    // which leaves 100 free above and below.
    const float expectedTop = c.Row == 0   ? area.y
                              : c.Row == 1 ? (area.y + layout.Height()) / 2
                                           : layout.Height();
    EXPECT_NEAR(blockTop, expectedTop, NEAR);
    EXPECT_NEAR(layout.Lines()[0].Baseline - layout.Lines()[1].Baseline, m.LineHeight * s, NEAR);
  }
}

TEST_F(TextLayoutTest, GlyphQuadsFollowThePenAlongTheBaseline) {
  layout.Build(atlas, "Hi there", {.Area = {800, 200}, .FontSize = 96, .Alignment = TextAlignment::Left});
  ASSERT_EQ(layout.Glyphs().size(), 7u);  // the space draws nothing
  const float s = Scale(96);
  const LaidLine& line = layout.Lines()[0];
  // Follows the same path as the layout: start at the line's left edge, place a glyph, then move
  // on by its advance.
  float pen = line.X;
  for (const char c : std::string("Hi there")) {
    const Glyph& g = atlas.Find(static_cast<char32_t>(c));
    if (g.HasBitmap()) {
      // A laid glyph does not say which character it came from, so it is looked up by the left
      // edge it should have at this pen position.
      const auto it = std::find_if(
          layout.Glyphs().begin(), layout.Glyphs().end(),
          [&](const LaidGlyph& laid) { return std::abs(laid.Min.x - (pen + g.Offset.x * s)) < NEAR; });
      ASSERT_NE(it, layout.Glyphs().end()) << c;
      // The laid glyph points at the atlas's own glyph, so the atlas has to outlive a layout that
      // is still in use.
      EXPECT_EQ(it->Source, &g);
      EXPECT_NEAR(it->Min.y, line.Baseline + g.Offset.y * s, NEAR);
      EXPECT_NEAR(it->Max.x - it->Min.x, g.Size.x * s, NEAR);
      EXPECT_NEAR(it->Max.y - it->Min.y, g.Size.y * s, NEAR);
    }
    // The space moves the pen too, although it has no quad. Only advances are added here, so the
    // text must not contain pairs that this face kerns.
    pen += g.Advance * s;
  }
  EXPECT_NEAR(line.Width, pen - line.X, NEAR);
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndSplitsWordsTooLongForALine) {
  struct Case {
    std::string Text;
    std::string WidthOf;  // the line is as wide as this text, plus a pixel
    std::vector<std::string> Lines;
    // False as soon as a word had to be split, even if each piece stays within the width.
    // Auto-size relies on this to shrink the text first.
    bool Fits;
  };
  // A break at spaces uses up one of them: "one   two" keeps two of its three on the first line. A
  // word too long for any line starts on a new one, so "a" stands alone. Two line feeds in a row
  // give an empty line, but empty text gives none.
  const std::vector<Case> cases = {
      {"one two three", "one two", {"one two", "three"}, true},
      {"one two three", "one two three", {"one two three"}, true},
      {"one   two", "one", {"one  ", "two"}, true},  // the spaces before the break hang past the edge
      {"abcdefghij", "abcde", {"abcde", "fghij"}, false},
      {"a abcdefghij", "abcde", {"a", "abcde", "fghij"}, false},
      {"one\ntwo three", "one two three", {"one", "two three"}, true},
      {"one\n\ntwo", "one two three", {"one", "", "two"}, true},
      {"", "one", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text + " in the width of '" + c.WidthOf + "'");
    // The extra pixel keeps rounding from breaking a line that should just fit.
    const float width = Width(c.WidthOf) + 1;
    layout.Build(atlas, c.Text, {.Area = {width, 1000}, .FontSize = 48, .Overflow = TextOverflow::Wrap});
    EXPECT_EQ(LineTexts(c.Text), c.Lines);
    EXPECT_EQ(layout.Fits(), c.Fits);
    // Trailing spaces are not part of Width, so the bound holds for the line "one  " as well,
    // although its spaces reach past the edge.
    for (const LaidLine& line : layout.Lines())
      EXPECT_LE(line.Width, width + NEAR);
  }
}

TEST_F(TextLayoutTest, LineWidthLeavesTrailingSpacesOut) {
  layout.Build(atlas, "word   ", {.Area = {1000, 100}, .FontSize = 48, .Alignment = TextAlignment::Right});
  EXPECT_NEAR(layout.Lines()[0].Width, Width("word"), NEAR);
  // The visible word touches the right edge and the three spaces hang beyond it. Counting them
  // would push the word to the left.
  EXPECT_NEAR(layout.Lines()[0].X, 1000 - Width("word"), NEAR);
}

TEST_F(TextLayoutTest, OverflowBreaksOnlyAtLineFeeds) {
  const std::string text = "one two three\nfour";
  // The area is too small both ways, yet the lines stay whole. Fits() is how a caller learns that
  // the text sticks out.
  layout.Build(atlas, text, {.Area = {10, 10}, .FontSize = 48, .Overflow = TextOverflow::Overflow});
  EXPECT_EQ(LineTexts(text), (std::vector<std::string>{"one two three", "four"}));
  EXPECT_FALSE(layout.Fits());
}

TEST_F(TextLayoutTest, TruncateLeavesOutLinesBelowTheRectangle) {
  const float s = Scale(48);
  const FontMetrics& m = atlas.Metrics();
  // The first line needs the height from ascender to descender, and each further line adds one
  // LineHeight. The first case offers exactly the room for three lines, so rounding must not drop
  // the last one.
  const float oneLine = (m.Ascender - m.Descender) * s;
  struct Case {
    float Height;
    size_t Lines;
  };
  const Case cases[] = {
      {oneLine + 2 * m.LineHeight * s, 3},
      {oneLine + m.LineHeight * s + 1, 2},
      {oneLine + 1, 1},
      {oneLine / 2, 1},  // the first line always shows
  };
  for (const Case& c : cases) {
    layout.Build(atlas, "one\ntwo\nthree",
                 {.Area = {400, c.Height},
                  .FontSize = 48,
                  .Alignment = TextAlignment::Top,
                  .Overflow = TextOverflow::Truncate});
    EXPECT_EQ(layout.Lines().size(), c.Lines) << c.Height;
  }
}

TEST_F(TextLayoutTest, AutoSizePicksTheLargestWholeSizeThatFits) {
  const std::string caption = "LEVEL 12";
  // Width grows in proportion to size, so w48 * 30.5 / 48 is the caption's width at size 30.5.
  const float w48 = Width(caption);
  struct Case {
    std::string Text;
    Vector2 Area;
    TextOverflow Overflow;
    float MaxSize, MinSize, Expected;  // expected < 0: check the largest fit by trying one pixel more
  };
  // Sizes are tried in whole steps up from the minimum. From 20 the candidates include 30 and 31,
  // and only 30 fits a width made for 30.5; from 20.5 the step lands on 30.5 itself. A minimum of
  // 100 above a size of 84 does not enlarge the text.
  const std::vector<Case> cases = {
      {caption, {1000, 200}, TextOverflow::Overflow, 84, 20, 84},                    // fits as it is
      {caption, {w48 * 30.5f / 48, 200}, TextOverflow::Overflow, 84, 20, 30},        // width decides
      {caption, {w48 * 30.5f / 48, 200}, TextOverflow::Overflow, 84, 20.5f, 30.5f},  // whole steps from the
                                                                                     // minimum
      {caption, {10, 200}, TextOverflow::Overflow, 84, 20, 20},                      // stops at the minimum
      {caption, {1000, 200}, TextOverflow::Overflow, 84, 100, 84},  // a minimum above the size
      {"one two three four five six", {300, 150}, TextOverflow::Wrap, 120, 10, -1},
      {"one two three four five six", {300, 400}, TextOverflow::Wrap, 120, 10, -1},
      {"one two three four five six", {600, 90}, TextOverflow::Truncate, 120, 10, -1},
      {"unbreakable", {150, 400}, TextOverflow::Wrap, 120, 10, -1},  // shrinks rather than splitting the word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text + " in " + std::to_string(c.Area.x) + "x" + std::to_string(c.Area.y));
    TextLayoutSettings settings{.Area = c.Area,
                                .FontSize = c.MaxSize,
                                .Overflow = c.Overflow,
                                .AutoSize = true,
                                .MinFontSize = c.MinSize};
    layout.Build(atlas, c.Text, settings);
    const float chosen = layout.FontSize();
    if (c.Expected > 0) {
      EXPECT_EQ(chosen, c.Expected);
      continue;
    }
    EXPECT_TRUE(layout.Fits()) << chosen;
    // Guards the case itself: if the text fitted at full size, the search would not have been
    // tested.
    EXPECT_LT(chosen, c.MaxSize);
    // With auto-size off, one pixel more must fail to fit, which proves that the chosen size is
    // the largest on its grid.
    settings.AutoSize = false;
    settings.FontSize = chosen + 1;
    layout.Build(atlas, c.Text, settings);
    EXPECT_FALSE(layout.Fits()) << chosen + 1;
  }
}

TEST_F(TextLayoutTest, ReadsUtf8AndReplacesMalformedBytes) {
  struct Case {
    std::string Text;
    std::vector<char32_t> Characters;
  };
  // A hex escape takes in as many hex digits as follow it, so a '5' or 'b' after one has to be
  // written as an escape too. Each byte that cannot be decoded becomes one U+FFFD: E2 82 before an
  // 'x' gives two.
  const std::vector<Case> cases = {
      {"a\xC3\xA9", {'a', U'\u00E9'}},
      {"\xE2\x82\xAC\x35", {U'\u20AC', '5'}},  // hex escapes: "\x35" is '5'
      {"\xF0\x9F\x98\x80", {U'\U0001F600'}},
      {"a\xFF\x62", {'a', 0xFFFD, 'b'}},
      {"\xC3", {0xFFFD}},                     // cut short at the end
      {"\xE2\x82x", {0xFFFD, 0xFFFD, 'x'}},   // a continuation missing
      {"a\tb\rc\x01", {'a', ' ', 'b', 'c'}},  // a tab is a space; other control characters take no room
  };
  for (const Case& c : cases) {
    layout.Build(atlas, c.Text,
                 {.Area = {2000, 200},
                  .FontSize = 48,
                  .Alignment = TextAlignment::Left,
                  .Overflow = TextOverflow::Overflow});
    float width = 0;
    // The layout does not expose its characters, so their summed advances stand in for them. No
    // scale is needed, since 48 is the base size.
    for (const char32_t cp : c.Characters)
      width += atlas.Find(cp).Advance;
    EXPECT_NEAR(layout.Lines().at(0).Width, width, NEAR) << c.Text;
    // End counts bytes, including those of control characters that take no room.
    EXPECT_EQ(layout.Lines().at(0).End, c.Text.size());
  }
}

TEST_F(TextLayoutTest, KerningNarrowsPairsOfFacesThatHaveIt) {
  const std::filesystem::path dejaVu =
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";  // fonts-dejavu-core
  // The check needs a face with kerning pairs, so it is skipped on machines that lack this system
  // font.
  if (!std::filesystem::exists(dejaVu)) GTEST_SKIP() << "no " << dejaVu << " to check kerning with";
  auto kerned = GlyphAtlas::Load(dejaVu, {}, {}, {});
  ASSERT_NE(kerned, nullptr);
  layout.Build(*kerned, "AV", {.Area = {1000, 100}, .FontSize = 96, .Overflow = TextOverflow::Overflow});
  // The factor 2 is the font size of 96 over the base size of 48. It applies to kerning as well,
  // which is also stored at the base size.
  const float apart = (kerned->Find('A').Advance + kerned->Find('V').Advance) * 2;
  const float kerning = kerned->Kerning(kerned->Find('A'), kerned->Find('V')) * 2;
  EXPECT_LT(kerning, 0);
  EXPECT_NEAR(layout.Lines()[0].Width, apart + kerning, NEAR);
  ASSERT_EQ(layout.Glyphs().size(), 2u);
  // The distance between the two quads is A's advance plus the kerning, corrected by how far each
  // bitmap sits from its own pen position.
  EXPECT_NEAR(
      layout.Glyphs()[1].Min.x - layout.Glyphs()[0].Min.x,
      (kerned->Find('A').Advance + kerned->Find('V').Offset.x - kerned->Find('A').Offset.x) * 2 + kerning,
      NEAR);
}

}  // namespace
}  // namespace Engine
