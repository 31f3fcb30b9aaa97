// The font face and its glyph atlas: loading and its failures, distance-field pixels, on-demand
// rendering, growth and a full atlas.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "platform/text/GlyphAtlas.h"

namespace Engine {
namespace {

using TextTests::ShippedFont;

// Loads real and broken font files into glyph atlases and checks the metrics, pixels, placement
// and messages that result. Load takes two message sinks: the first hears why a load failed, the
// second hears of trouble later, when a lookup finds no room. Glyphs are drawn by Find on first
// use, so the tests look characters up first and then read the shared image, whose version and
// height show what the lookups did. Tests that collect later messages declare the collector before
// the atlas, so it outlives the sink that points at it.
struct Messages {
  std::vector<std::string> Lines;
  // The sink captures this object's address, so the object must stay in place while the sink can
  // still be called. Each message is copied into a string, so the view need not outlive the call.
  FontFace::ErrorSink Sink() {
    return [this](std::string_view m) { Lines.emplace_back(m); };
  }
};

// Rows are stored one after another with one byte per pixel: in an image 128 wide, x 3 and y 2
// give index 259. Nothing checks the range, so callers must stay inside the image.
uint8_t Pixel(const GlyphAtlas& atlas, int x, int y) {
  const PixelImage& image = atlas.Image();
  return image.Pixels[static_cast<size_t>(y) * static_cast<size_t>(image.Width) + static_cast<size_t>(x)];
}

TEST(GlyphAtlas, ShippedFontsOpenWithSaneMetrics) {
  for (const char* file : {"Comfortaa-Bold.ttf", "Comfortaa-Regular.ttf"}) {
    Messages messages;
    auto atlas = GlyphAtlas::Load(ShippedFont(file), {}, messages.Sink(), {});
    ASSERT_NE(atlas, nullptr) << file;
    EXPECT_TRUE(messages.Lines.empty()) << file;
    const FontMetrics& m = atlas->Metrics();
    EXPECT_GT(m.Ascender, 0.5f * 48) << file;
    EXPECT_LT(m.Descender, 0) << file;
    // The descender is negative, so subtracting it adds the depth below the baseline. An ascender
    // of 40 and a descender of -10 would need a line height of at least 49.5.
    EXPECT_GE(m.LineHeight, m.Ascender - m.Descender - 0.5f) << file;
    EXPECT_EQ(atlas->Image().Channels, 1);
  }
}

TEST(GlyphAtlas, MissingOrBrokenFileGivesOneMessageNamingIt) {
  Testing::TempDirectory dir("fonts");
  const auto notAFont = dir.Path() / "notes.ttf";
  Testing::WriteFile(notAFont, "this is not a font");
  const auto empty = dir.Path() / "empty.otf";
  Testing::WriteFile(empty, "");
  const auto truncated = dir.Path() / "cut.ttf";
  {
    // Binary mode keeps the font's bytes unchanged, and the enclosing block closes the file once
    // its first 64 bytes are copied out.
    std::ifstream in(ShippedFont("Comfortaa-Bold.ttf"), std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    Testing::WriteFile(truncated, bytes.substr(0, 64));
  }
  for (const auto& file : {dir.Path() / "missing.ttf", notAFont, empty, truncated}) {
    Messages messages;
    EXPECT_EQ(GlyphAtlas::Load(file, {}, messages.Sink(), {}), nullptr) << file;
    // A failed load must give exactly one message, and the assertion also guards the index below.
    ASSERT_EQ(messages.Lines.size(), 1u) << file;
    EXPECT_NE(messages.Lines[0].find(file.filename().string()), std::string::npos) << messages.Lines[0];
  }
}

TEST(GlyphAtlas, RendersEachCharacterOnceOnFirstUse) {
  auto atlas = GlyphAtlas::Load(ShippedFont("Comfortaa-Bold.ttf"), {}, {}, {});
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->GlyphCount(), 0);
  const uint32_t before = atlas->Image().Version;
  const Glyph& a = atlas->Find('A');
  const uint32_t afterA = atlas->Image().Version;
  EXPECT_GT(afterA, before);
  // Comparing addresses shows that the second lookup returned the stored glyph, and the unchanged
  // version shows that nothing was drawn again.
  EXPECT_EQ(&atlas->Find('A'), &a);
  EXPECT_EQ(atlas->Image().Version, afterA);
  const Glyph& euro = atlas->Find(U'\u20AC');  // outside ASCII
  EXPECT_EQ(&atlas->Find(U'\u20AC'), &euro);
  EXPECT_EQ(&atlas->Find('A'), &a);  // references stay valid as glyphs are added
  EXPECT_EQ(atlas->GlyphCount(), 2);
  // Characters the face lacks share one missing-glyph box.
  const Glyph& missing = atlas->Find(U'\U0001F600');
  EXPECT_EQ(&atlas->Find(U'\U0001F601'), &missing);
  EXPECT_EQ(missing.Index, 0u);
  // The three are A, the euro sign and the shared box; the second missing character added none.
  EXPECT_EQ(atlas->GlyphCount(), 3);

  const uint32_t beforeSpace = atlas->Image().Version;
  const Glyph& space = atlas->Find(' ');
  EXPECT_FALSE(space.HasBitmap());
  EXPECT_GT(space.Advance, 0);
  EXPECT_EQ(atlas->Image().Version, beforeSpace);  // nothing drawn, nothing to upload
}

TEST(GlyphAtlas, BitmapsHoldDistancesWithTheEdgeAtHalf) {
  GlyphAtlasSettings settings;
  auto atlas = GlyphAtlas::Load(ShippedFont("Comfortaa-Bold.ttf"), settings, {}, {});
  ASSERT_NE(atlas, nullptr);
  const Glyph& bar = atlas->Find('I');  // one solid vertical stroke
  ASSERT_TRUE(bar.HasBitmap());
  // The bitmap carries the spread around the outline on every side.
  EXPECT_GT(bar.Size.x, 2 * settings.Spread);
  const int midX = bar.X + static_cast<int>(bar.Size.x) / 2;
  const int midY = bar.Y + static_cast<int>(bar.Size.y) / 2;
  EXPECT_GT(Pixel(*atlas, midX, midY), 128);  // inside the stroke
  EXPECT_LT(Pixel(*atlas, bar.X, midY), 40);  // a spread's width outside it
  EXPECT_LT(Pixel(*atlas, midX, bar.Y), 40);  // above its top
  // Across the left edge the distance rises through the middle value.
  bool crossed = false;
  // Stopping before midX keeps x + 1 within the left half. A step from 120 to 135, for example,
  // counts as the crossing.
  for (int x = bar.X; x < midX; ++x)
    crossed |= Pixel(*atlas, x, midY) < 128 && Pixel(*atlas, x + 1, midY) >= 128;
  EXPECT_TRUE(crossed);
}

TEST(GlyphAtlas, GrowsDownwardsKeepingEveryPlacedGlyph) {
  GlyphAtlasSettings settings;
  settings.Width = 128;
  settings.Height = 64;
  settings.MaxHeight = 2048;
  Messages later;
  auto atlas = GlyphAtlas::Load(ShippedFont("Comfortaa-Bold.ttf"), settings, {}, later.Sink());
  ASSERT_NE(atlas, nullptr);

  const Glyph& first = atlas->Find('W');
  // The pixels are copied out by value because growth may replace the image's storage.
  std::vector<uint8_t> firstPixels;
  for (int y = 0; y < static_cast<int>(first.Size.y); ++y)
    for (int x = 0; x < static_cast<int>(first.Size.x); ++x)
      firstPixels.push_back(Pixel(*atlas, first.X + x, first.Y + y));

  std::vector<const Glyph*> glyphs;
  // This range is the 94 printable ASCII characters without the space, enough to outgrow the
  // starting height of 64.
  for (char c = '!'; c <= '~'; ++c)
    glyphs.push_back(&atlas->Find(static_cast<char32_t>(c)));
  const PixelImage& image = atlas->Image();
  EXPECT_GT(image.Height, 64);
  EXPECT_EQ(image.Width, 128);
  EXPECT_EQ(image.Pixels.size(), static_cast<size_t>(image.Width * image.Height));
  EXPECT_TRUE(later.Lines.empty());

  // The loops run in the same row order as the copy above, so a single counter pairs each pixel
  // with its earlier value.
  size_t k = 0;
  for (int y = 0; y < static_cast<int>(first.Size.y); ++y)
    for (int x = 0; x < static_cast<int>(first.Size.x); ++x)
      ASSERT_EQ(Pixel(*atlas, first.X + x, first.Y + y), firstPixels[k++]);

  // Every bitmap lies inside the image and apart from every other one.
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& a = *glyphs[i];
    if (!a.HasBitmap()) continue;
    EXPECT_LE(a.X + a.Size.x, image.Width);
    EXPECT_LE(a.Y + a.Size.y, image.Height);
    for (size_t j = i + 1; j < glyphs.size(); ++j) {
      const Glyph& b = *glyphs[j];
      // Two characters may share one glyph, which would otherwise count as overlapping itself.
      if (!b.HasBitmap() || &a == &b) continue;
      // Two rectangles are apart when one ends at or before the other's start on either axis.
      // Touching is allowed: a glyph at x 10 and 20 wide ends at 30, where the next may begin.
      const bool apart =
          a.X + a.Size.x <= b.X || b.X + b.Size.x <= a.X || a.Y + a.Size.y <= b.Y || b.Y + b.Size.y <= a.Y;
      EXPECT_TRUE(apart) << "glyphs " << i << " and " << j << " overlap";
    }
  }
}

TEST(GlyphAtlas, FullAtlasReportsOnceAndLeavesTheRestBlank) {
  GlyphAtlasSettings settings;
  settings.Width = 128;
  settings.Height = 64;
  settings.MaxHeight = 128;
  Messages later;
  auto atlas = GlyphAtlas::Load(ShippedFont("Comfortaa-Bold.ttf"), settings, {}, later.Sink());
  ASSERT_NE(atlas, nullptr);
  int blank = 0;
  for (char c = 'A'; c <= 'Z'; ++c) {
    const Glyph& g = atlas->Find(static_cast<char32_t>(c));
    EXPECT_GT(g.Advance, 0);  // layout still advances over a glyph that found no room
    // Every capital letter has an outline, so a missing bitmap here means that no room was left.
    blank += g.HasBitmap() ? 0 : 1;
  }
  EXPECT_GT(blank, 0);
  EXPECT_EQ(atlas->Image().Height, 128);
  // One message is expected however many letters found no room.
  ASSERT_EQ(later.Lines.size(), 1u);
  EXPECT_NE(later.Lines[0].find("full"), std::string::npos);
}

TEST(GlyphAtlas, KerningComesFromFacesThatHaveIt) {
  GlyphAtlas& comfortaa = TextTests::DisplayAtlas();
  EXPECT_FALSE(comfortaa.HasKerning());  // Comfortaa has no kerning table
  EXPECT_EQ(comfortaa.Kerning(comfortaa.Find('A'), comfortaa.Find('V')), 0);

  const std::filesystem::path dejaVu =
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";  // fonts-dejavu-core
  // Skipping ends the test here on machines without this system font; the checks above have
  // already run.
  if (!std::filesystem::exists(dejaVu)) GTEST_SKIP() << "no " << dejaVu << " to check kerning with";
  auto atlas = GlyphAtlas::Load(dejaVu, {}, {}, {});
  ASSERT_NE(atlas, nullptr);
  ASSERT_TRUE(atlas->HasKerning());
  // Negative kerning pulls the pair together, as the slanted sides of A and V allow; two upright
  // strokes get no adjustment.
  EXPECT_LT(atlas->Kerning(atlas->Find('A'), atlas->Find('V')), -0.5f);
  EXPECT_EQ(atlas->Kerning(atlas->Find('l'), atlas->Find('l')), 0);
}

}  // namespace
}  // namespace Engine
