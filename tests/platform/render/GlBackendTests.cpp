// The OpenGL backend drawn offscreen and read back: a small test screen against its committed
// golden image, and the pixels of textures, blending, clipping and distance-field shading. Skipped
// when no OpenGL context can be made on this machine.
//
// KEL_UPDATE_GOLDEN=1 writes the golden images again instead of comparing.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "platform/backend/gl/EglOffscreenContext.h"
#include "platform/backend/gl/GlRenderBackend.h"
#include "platform/backend/gl/PngFile.h"
#include "platform/render/FrameRenderer.h"
#include "platform/scene/Resources.h"
#include "tests/platform/render/GoldenImage.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace {

using Engine::Color;
using Engine::DrawList;
using Engine::PixelImage;
using Engine::Vector2;

struct Rgba {
  int R, G, B, A;
};

// The image stores its top row first, while y counts from the bottom as on the screen. In a 16 x
// 16 image, y 0 is row 15, so pixel (2, 0) starts at byte (15 * 16 + 2) * 4 = 968. The image must
// have four channels.
Rgba PixelAt(const PixelImage& image, int x, int yFromBottom) {
  const size_t at = (static_cast<size_t>(image.Height - 1 - yFromBottom) * image.Width + x) * 4;
  return {image.Pixels[at], image.Pixels[at + 1], image.Pixels[at + 2], image.Pixels[at + 3]};
}

// Compares red, green and blue; the alpha in the expected value is not checked.
void ExpectPixel(const PixelImage& image, int x, int y, Rgba expected, const std::string& what,
                 int tolerance = 2) {
  const Rgba p = PixelAt(image, x, y);
  EXPECT_NEAR(p.R, expected.R, tolerance) << what;
  EXPECT_NEAR(p.G, expected.G, tolerance) << what;
  EXPECT_NEAR(p.B, expected.B, tolerance) << what;
}

class GlBackend : public ::testing::Test {
 protected:
  // The context has to exist before the backend, which makes its GL objects in it. Skipping here
  // also skips the test's body, so the tests can rely on a backend.
  void SetUp() override {
    std::string reason;
    _context = Engine::EglOffscreenContext::Create(reason);
    if (!_context) GTEST_SKIP() << "no OpenGL context: " << reason;
    backend = Engine::GlRenderBackend::Create(Testing::TestWorld::ProjectContent());
    ASSERT_TRUE(backend) << fixture.World().LogText();
  }
  // The backend must go first, while its context is still there to release GL objects in. Left to
  // the destructors the order would be the reverse, because _context is declared last and members
  // are destroyed from the last to the first.
  void TearDown() override {
    backend.reset();
    _context.reset();
  }

  // Draws one list on black and reads the frame back.
  PixelImage DrawAndRead(const DrawList& list, int width = 16, int height = 16) {
    backend->BeginFrame(width, height, Color::Black());
    backend->Draw(list);
    backend->EndFrame();
    PixelImage pixels;
    // EXPECT and not ASSERT, because a fatal assertion cannot return from a function that has a
    // result.
    EXPECT_TRUE(backend->ReadPixels(pixels));
    return pixels;
  }

  // Covers the whole 16 x 16 frame that DrawAndRead uses by default, so a test can look at
  // whichever pixel suits it.
  static void AddFullQuad(DrawList& list, Color tint, const Engine::DrawTexture& texture,
                          Engine::DrawShading shading = Engine::DrawShading::Sprite,
                          const Engine::DistanceFieldStyle& style = {}, const Engine::Rect& clip = {}) {
    const Vector2 corners[4] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    list.AddQuad(corners, uvs, tint, texture, shading, style, clip);
  }

  Testing::CanvasFixture fixture{64, 64};  // the world the backend logs into
  std::unique_ptr<Engine::GlRenderBackend> backend;

 private:
  std::unique_ptr<Engine::EglOffscreenContext> _context;
};

TEST_F(GlBackend, ASmallTestScreenMatchesItsGoldenImage) {
  auto& resources = fixture.World().World().GetResources();
  Testing::CanvasFixture& f = fixture;
  // A plain image over the whole screen, so every pixel of the golden image has a defined colour.
  f.AddImage({0, 0, 64, 64})->Color = {0.16f, 0.2f, 0.3f, 1};
  Engine::Image* panel = f.AddImage({4, 28, 56, 32});
  panel->Sprite = resources.Load<Engine::Sprite>("UI Test/Panel");
  // Sliced and filled images build more than one quad or a fan, so this screen takes the backend
  // through the shapes as well as the shading.
  panel->Type = Engine::Image::Kind::Sliced;
  panel->Color = {0.95f, 0.9f, 0.8f, 1};
  Engine::Image* ring = f.AddImage({20, 32, 24, 24});
  ring->Sprite = resources.Load<Engine::Sprite>("UI Test/Ring");
  ring->Type = Engine::Image::Kind::Filled;
  ring->FillOrigin = static_cast<int>(Engine::Image::Origin360::Top);
  ring->FillAmount = 0.7f;
  ring->Color = {0.95f, 0.45f, 0.2f, 1};
  Engine::Image* bar = f.AddImage({4, 10, 56, 10});
  bar->Type = Engine::Image::Kind::Filled;
  bar->FillMethod = Engine::Image::Fill::Horizontal;
  bar->FillAmount = 0.6f;
  bar->Color = {0.3f, 0.85f, 0.4f, 0.75f};

  Engine::FrameRenderer renderer(*backend);
  renderer.Render(f.World().World().Scenes(), 64, 64);
  EXPECT_EQ(backend->DrawCalls(), 1);  // plain, panel, ring, plain: all on the first atlas page
  PixelImage actual;
  ASSERT_TRUE(backend->ReadPixels(actual));

  Testing::ExpectMatchesGolden(actual, "small_screen.png", 48);
  // A picture that could not be read would also log an error, which tells a missing file from a
  // change in drawing.
  EXPECT_EQ(fixture.World().CountLogs(Engine::LogKind::Error), 0) << fixture.World().LogText();
}

TEST_F(GlBackend, AnImageFileThatCannotBeReadLogsOnceAndDrawsMagenta) {
  DrawList list;
  AddFullQuad(list, Color::White(), {"images/no such file.png"});
  // Drawn twice, with the error expected once: the failure has to be remembered and not tried and
  // logged again each frame.
  DrawAndRead(list);
  const PixelImage pixels = DrawAndRead(list);
  ExpectPixel(pixels, 8, 8, {255, 0, 255, 255}, "magenta");
  EXPECT_EQ(fixture.World().CountLogs(Engine::LogKind::Error), 1) << fixture.World().LogText();
  EXPECT_TRUE(fixture.World().HasLogContaining(Engine::LogKind::Error, "images/no such file.png"));
}

TEST_F(GlBackend, PixelsInMemoryAreUploadedAgainWhenTheirVersionChanges) {
  // The fields are width, height, channels, pixels and version.
  PixelImage image{1, 1, 4, {255, 0, 0, 255}, 1};
  DrawList list;
  Engine::DrawTexture texture;
  // The texture holds the image's address and not its bytes, so the one list can be drawn
  // throughout while the image changes under it. The image has to outlive those draws.
  texture.Memory = &image;
  AddFullQuad(list, Color::White(), texture);
  ExpectPixel(DrawAndRead(list), 8, 8, {255, 0, 0, 255}, "first upload");
  // The bytes turn blue but the version stays, so the copy already uploaded is expected to be
  // kept.
  image.Pixels = {0, 0, 255, 255};
  ExpectPixel(DrawAndRead(list), 8, 8, {255, 0, 0, 255}, "same version: kept");
  ++image.Version;
  ExpectPixel(DrawAndRead(list), 8, 8, {0, 0, 255, 255}, "new version");
  // One channel of 128 covers about half. Half the light of white is 0.5 in linear terms, which is
  // about 188 as an sRGB byte.
  image = {1, 1, 1, {128}, image.Version + 1};  // one channel: coverage of the tint
  ExpectPixel(DrawAndRead(list), 8, 8, {188, 188, 188, 255}, "coverage: half the light");
  // A 2 x 2 image of four channels needs 16 bytes and gets 3. The version moves on as well;
  // otherwise the old upload would be kept and the broken pixels never looked at.
  image = {2, 2, 4, {1, 2, 3}, image.Version + 1};  // fewer bytes than its size says
  ExpectPixel(DrawAndRead(list), 8, 8, {255, 0, 255, 255}, "broken pixels draw magenta");
  EXPECT_EQ(fixture.World().CountLogs(Engine::LogKind::Error), 1) << fixture.World().LogText();
}

TEST_F(GlBackend, BlendsPremultipliedAndClipsToTheCommandsRectangle) {
  DrawList list;
  // Mixing the bytes themselves would give 128 here; mixing light gives 188.
  AddFullQuad(list, {1, 1, 1, 0.5f}, {});
  // The clip covers x 0 to 8, so pixel 4 turns green while pixel 12 keeps the grey below. The
  // differing clip also forces the second draw call.
  AddFullQuad(list, {0, 1, 0, 1}, {}, Engine::DrawShading::Sprite, {}, {0, 0, 8, 16});
  const PixelImage pixels = DrawAndRead(list);
  ExpectPixel(pixels, 12, 8, {188, 188, 188, 255}, "half white over black: half the light, in sRGB");
  ExpectPixel(pixels, 4, 8, {0, 255, 0, 255}, "inside the clip");
  EXPECT_EQ(backend->DrawCalls(), 2);
}

// Colours in data and image files are sRGB as designers write them: a flat colour comes out of the
// frame as the same bytes, however it got there, while blending mixes light, not bytes.
TEST_F(GlBackend, ColoursComeOutAsWrittenAndBlendInLinearLight) {
  const Color coral{1, 107 / 255.0f, 107 / 255.0f, 1};  // #FF6B6B
  const std::filesystem::path content = fixture.World().MakeTempDirectory("srgb-content");
  PixelImage coralPixels{2, 2, 4, {}};
  for (int i = 0; i < 4; ++i)
    coralPixels.Pixels.insert(coralPixels.Pixels.end(), {255, 107, 107, 255});
  ASSERT_TRUE(Engine::WritePng(content / "coral.png", coralPixels));
  // Replaces the fixture's backend with one that reads its images from the temporary directory.
  // The same context serves both.
  backend = Engine::GlRenderBackend::Create(content);
  ASSERT_TRUE(backend);
  Engine::DrawTexture memory;
  memory.Memory = &coralPixels;

  struct Case {
    const char* Name;
    Color Clear;
    std::vector<std::pair<Color, Engine::DrawTexture>> Quads;
    Rgba Expected;
  };
  // In linear light coral's green, 107, is about 0.147. A tint of 0.5 is about 0.214, and their
  // product 0.031 comes out as byte 50, where multiplying bytes would give 54. Half-transparent
  // coral over black leaves 0.147 * 0.5 = 0.073, which is byte 77.
  const Case cases[] = {
      {"the clear colour", coral, {}, {255, 107, 107, 255}},
      {"a flat colour", Color::Black(), {{coral, {}}}, {255, 107, 107, 255}},
      {"an image file in the atlas", Color::Black(), {{Color::White(), {"coral.png"}}}, {255, 107, 107, 255}},
      {"pixels in memory", Color::Black(), {{Color::White(), memory}}, {255, 107, 107, 255}},
      {"a tinted image: the tint multiplies light",
       Color::Black(),
       {{{0.5f, 0.5f, 0.5f, 1}, {"coral.png"}}},
       {128, 50, 50, 255}},
      {"half-transparent black over white: half the light",
       Color::White(),
       {{{0, 0, 0, 0.5f}, {}}},
       {188, 188, 188, 255}},
      {"half-transparent coral over black",
       Color::Black(),
       {{coral.WithAlpha(0.5f), {}}},
       {188, 77, 77, 255}},
  };
  for (const Case& c : cases) {
    DrawList list;
    for (const auto& [tint, texture] : c.Quads)
      AddFullQuad(list, tint, texture);
    // Drawn step by step instead of through DrawAndRead, which would clear to black.
    backend->BeginFrame(16, 16, c.Clear);
    backend->Draw(list);
    backend->EndFrame();
    PixelImage pixels;
    ASSERT_TRUE(backend->ReadPixels(pixels));
    ExpectPixel(pixels, 8, 8, c.Expected, c.Name, 1);
  }
  EXPECT_EQ(fixture.World().CountLogs(Engine::LogKind::Error), 0) << fixture.World().LogText();
}

// Small image files share an atlas page: interleaved they still draw in one call, and a picture
// drawn many times its size shows only its own colours up to its edges.
TEST_F(GlBackend, InterleavedSmallImagesDrawInOneCallWithoutBleedingIntoEachOther) {
  const std::filesystem::path content = fixture.World().MakeTempDirectory("atlas-content");
  // Makes an image of one flat colour, so a pixel of another colour in the result can only have
  // come from elsewhere.
  const auto solid = [](int width, int height, std::array<uint8_t, 4> rgba) {
    PixelImage image{width, height, 4, {}};
    for (int i = 0; i < width * height; ++i)
      image.Pixels.insert(image.Pixels.end(), rgba.begin(), rgba.end());
    return image;
  };
  ASSERT_TRUE(Engine::WritePng(content / "red.png", solid(3, 3, {255, 0, 0, 255})));
  ASSERT_TRUE(Engine::WritePng(content / "blue.png", solid(3, 3, {0, 0, 255, 255})));
  ASSERT_TRUE(Engine::WritePng(content / "big.png", solid(300, 2, {0, 255, 0, 255})));
  backend = Engine::GlRenderBackend::Create(content);
  ASSERT_TRUE(backend);

  // Columns of 4 pixels: red, blue, red, blue, each picture stretched over 4 x 16 pixels.
  const auto column = [](DrawList& list, int index, const char* file) {
    // Column 2, for example, spans x 8 to 12.
    const float x = 4.0f * static_cast<float>(index);
    const Vector2 corners[4] = {{x, 0}, {x + 4, 0}, {x + 4, 16}, {x, 16}};
    const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    list.AddQuad(corners, uvs, Color::White(), {file});
  };
  DrawList list;
  for (int i = 0; i < 4; ++i)
    column(list, i, i % 2 ? "blue.png" : "red.png");
  const PixelImage pixels = DrawAndRead(list);
  // The list alternates between two files, so a single call shows that they were joined through
  // their shared page.
  EXPECT_EQ(backend->DrawCalls(), 1);
  EXPECT_EQ(backend->AtlasPageCount(), 1);
  // Tests every x, and with it the pixels on both sides of each border, such as 3 and 4, where a
  // neighbour on the page would show first. The three rows are the bottom, the middle and the top.
  for (int x = 0; x < 16; ++x) {
    for (const int y : {0, 8, 15}) {
      // Odd columns are blue: x 5 gives 5 / 4 = 1, and x 9 gives 2, which is red.
      const Rgba expected = (x / 4) % 2 ? Rgba{0, 0, 255, 255} : Rgba{255, 0, 0, 255};
      // No tolerance: even one step of a neighbour's colour counts as bleeding.
      ExpectPixel(pixels, x, y, expected, "at " + std::to_string(x) + ", " + std::to_string(y), 0);
    }
  }

  // Too big for the atlas: a texture of its own, between the two pictures of the page.
  DrawList withBig;
  column(withBig, 0, "red.png");
  column(withBig, 1, "big.png");
  column(withBig, 2, "blue.png");
  const PixelImage mixed = DrawAndRead(withBig);
  // Red and blue share a page, but the big picture between them has its own texture, and keeping
  // the order takes three calls.
  EXPECT_EQ(backend->DrawCalls(), 3);
  // Pixel 5 lies in column 1, x 4 to 7, and pixel 9 in column 2, x 8 to 11.
  ExpectPixel(mixed, 5, 8, {0, 255, 0, 255}, "the big picture", 0);
  ExpectPixel(mixed, 9, 8, {0, 0, 255, 255}, "blue after it", 0);
  EXPECT_EQ(fixture.World().CountLogs(Engine::LogKind::Error), 0) << fixture.World().LogText();
}

// The window gets the bytes a screenshot gets, whether its framebuffer is sRGB-capable or not, and
// at its own size.
TEST_F(GlBackend, ShowsTheFrameAsItsSrgbBytesInAnyWindowFramebuffer) {
  // OpenGL can encode to sRGB itself when it writes to an sRGB framebuffer and does not for a
  // plain one. Running both shows that the colour is encoded exactly once in either case.
  for (const GLenum format : {GL_RGBA8, GL_SRGB8_ALPHA8}) {
    GLuint texture = 0, window = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Storage without contents, 32 x 24 against the frame's 16 x 16, so the frame has to be scaled
    // to fill it.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), 32, 24, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &window);
    glBindFramebuffer(GL_FRAMEBUFFER, window);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // A framebuffer object takes the place of the window's own, which lets the test read back what
    // was shown.
    backend->SetPresentSize(32, 24, window);
    DrawList list;
    AddFullQuad(list, {1, 107 / 255.0f, 107 / 255.0f, 1}, {});
    // The pixels returned are not needed; drawing the frame is what fills the window.
    DrawAndRead(list);
    uint8_t shown[4] = {};
    // Binds the window for reading again, as drawing the frame may have left another framebuffer
    // bound. Pixel (16, 12) is its middle.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, window);
    glReadPixels(16, 12, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, shown);
    const char* what = format == GL_RGBA8 ? "a plain window" : "an sRGB window";
    EXPECT_NEAR(shown[0], 255, 1) << what;
    EXPECT_NEAR(shown[1], 107, 1) << what;
    EXPECT_NEAR(shown[2], 107, 1) << what;
    // Presenting is turned off before the framebuffer is deleted, so the backend is not left
    // pointing at a name that is gone.
    backend->SetPresentSize(0, 0);
    glDeleteFramebuffers(1, &window);
    glDeleteTextures(1, &texture);
  }
}

TEST_F(GlBackend, DistanceFieldShadingDrawsFillOutlineAndNothingOutside) {
  struct Case {
    const char* Name;
    uint8_t Distance;  // 128 is the edge
    // The last two cases share the distance 60 and differ in this width alone, so the blue can
    // only come from the outline.
    float OutlineWidth;
    Rgba Expected;
  };
  const Case cases[] = {
      {"inside the edge: the fill", 200, 0, {255, 255, 0, 255}},
      {"outside the edge: nothing", 60, 0, {0, 0, 0, 255}},
      {"outside the edge, within the outline", 60, 0.4f, {0, 0, 255, 255}},
  };
  // One image each: the backend knows pixels in memory by their address and version.
  PixelImage fields[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // A single pixel gives the same distance all over the quad, so the point that is read does not
    // matter.
    fields[i] = {1, 1, 1, {c.Distance}, 1};
    Engine::DrawTexture texture;
    texture.Memory = &fields[i];
    Engine::DistanceFieldStyle style;
    style.OutlineWidth = c.OutlineWidth;
    // Blue shares no channel with the yellow fill, so a mix of the two could not pass for either.
    style.OutlineColor = {0, 0, 1, 1};
    DrawList list;
    AddFullQuad(list, {1, 1, 0, 1}, texture, Engine::DrawShading::DistanceField, style);
    ExpectPixel(DrawAndRead(list), 8, 8, c.Expected, c.Name, 6);
  }
}

}  // namespace
