// The OpenGL backend drawn offscreen and read back: a small test screen against its committed
// golden image, and the pixels of textures, blending, clipping and distance-field shading. Skipped
// when no OpenGL context can be made on this machine.
//
// KEL_UPDATE_GOLDEN=1 writes the golden images again instead of comparing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/backend/gl/EglOffscreenContext.h"
#include "platform/backend/gl/GlRenderBackend.h"
#include "platform/backend/gl/PngFile.h"
#include "platform/render/FrameRenderer.h"
#include "platform/scene/Resources.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace {

using Engine::Color;
using Engine::DrawList;
using Engine::PixelImage;
using Engine::Vector2;

struct Rgba {
  int R, G, B, A;
};

Rgba PixelAt(const PixelImage& image, int x, int yFromBottom) {
  const size_t at = (static_cast<size_t>(image.Height - 1 - yFromBottom) * image.Width + x) * 4;
  return {image.Pixels[at], image.Pixels[at + 1], image.Pixels[at + 2], image.Pixels[at + 3]};
}

void ExpectPixel(const PixelImage& image, int x, int y, Rgba expected, const std::string& what,
                 int tolerance = 2) {
  const Rgba p = PixelAt(image, x, y);
  EXPECT_NEAR(p.R, expected.R, tolerance) << what;
  EXPECT_NEAR(p.G, expected.G, tolerance) << what;
  EXPECT_NEAR(p.B, expected.B, tolerance) << what;
}

class GlBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    _context = Engine::EglOffscreenContext::Create(reason);
    if (!_context) GTEST_SKIP() << "no OpenGL context: " << reason;
    backend = Engine::GlRenderBackend::Create(Testing::TestWorld::ProjectContent());
    ASSERT_TRUE(backend) << fixture.World().LogText();
  }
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
    EXPECT_TRUE(backend->ReadPixels(pixels));
    return pixels;
  }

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
  f.AddImage({0, 0, 64, 64})->Color = {0.16f, 0.2f, 0.3f, 1};
  Engine::Image* panel = f.AddImage({4, 28, 56, 32});
  panel->Sprite = resources.Load<Engine::Sprite>("UI Test/Panel");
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
  EXPECT_EQ(backend->DrawCalls(), 4);  // plain, panel, ring, plain: one per change of texture
  PixelImage actual;
  ASSERT_TRUE(backend->ReadPixels(actual));

  const std::string golden = std::string(KEL_GOLDEN_DIR) + "/small_screen.png";
  if (std::getenv("KEL_UPDATE_GOLDEN")) {
    ASSERT_TRUE(Engine::WritePng(golden, actual));
    GTEST_SKIP() << "wrote " << golden;
  }
  PixelImage expected;
  std::string error;
  ASSERT_TRUE(Engine::ReadPng(golden, expected, error)) << error;
  ASSERT_EQ(actual.Width, expected.Width);
  ASSERT_EQ(actual.Height, expected.Height);
  // Rasterizers may differ by a little on edges; a wrong shape or colour differs by far more.
  int largest = 0;
  long total = 0;
  for (size_t i = 0; i < actual.Pixels.size(); ++i) {
    const int difference = std::abs(int(actual.Pixels[i]) - int(expected.Pixels[i]));
    largest = std::max(largest, difference);
    total += difference;
  }
  EXPECT_LE(largest, 48);
  EXPECT_LE(static_cast<double>(total) / static_cast<double>(actual.Pixels.size()), 1.0);
  EXPECT_EQ(fixture.World().CountLogs(Engine::LogKind::Error), 0) << fixture.World().LogText();
}

TEST_F(GlBackend, AnImageFileThatCannotBeReadLogsOnceAndDrawsMagenta) {
  DrawList list;
  AddFullQuad(list, Color::White(), {"images/no such file.png"});
  DrawAndRead(list);
  const PixelImage pixels = DrawAndRead(list);
  ExpectPixel(pixels, 8, 8, {255, 0, 255, 255}, "magenta");
  EXPECT_EQ(fixture.World().CountLogs(Engine::LogKind::Error), 1) << fixture.World().LogText();
  EXPECT_TRUE(fixture.World().HasLogContaining(Engine::LogKind::Error, "images/no such file.png"));
}

TEST_F(GlBackend, PixelsInMemoryAreUploadedAgainWhenTheirVersionChanges) {
  PixelImage image{1, 1, 4, {255, 0, 0, 255}, 1};
  DrawList list;
  Engine::DrawTexture texture;
  texture.Memory = &image;
  AddFullQuad(list, Color::White(), texture);
  ExpectPixel(DrawAndRead(list), 8, 8, {255, 0, 0, 255}, "first upload");
  image.Pixels = {0, 0, 255, 255};
  ExpectPixel(DrawAndRead(list), 8, 8, {255, 0, 0, 255}, "same version: kept");
  ++image.Version;
  ExpectPixel(DrawAndRead(list), 8, 8, {0, 0, 255, 255}, "new version");
  image = {1, 1, 1, {128}, image.Version + 1};  // one channel: coverage of the tint
  ExpectPixel(DrawAndRead(list), 8, 8, {128, 128, 128, 255}, "coverage");
  image = {2, 2, 4, {1, 2, 3}, image.Version + 1};  // fewer bytes than its size says
  ExpectPixel(DrawAndRead(list), 8, 8, {255, 0, 255, 255}, "broken pixels draw magenta");
  EXPECT_EQ(fixture.World().CountLogs(Engine::LogKind::Error), 1) << fixture.World().LogText();
}

TEST_F(GlBackend, BlendsPremultipliedAndClipsToTheCommandsRectangle) {
  DrawList list;
  AddFullQuad(list, {1, 1, 1, 0.5f}, {});
  AddFullQuad(list, {0, 1, 0, 1}, {}, Engine::DrawShading::Sprite, {}, {0, 0, 8, 16});
  const PixelImage pixels = DrawAndRead(list);
  ExpectPixel(pixels, 12, 8, {128, 128, 128, 255}, "half white over black");
  ExpectPixel(pixels, 4, 8, {0, 255, 0, 255}, "inside the clip");
  EXPECT_EQ(backend->DrawCalls(), 2);
}

TEST_F(GlBackend, DistanceFieldShadingDrawsFillOutlineAndNothingOutside) {
  struct Case {
    const char* Name;
    uint8_t Distance;  // 128 is the edge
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
    fields[i] = {1, 1, 1, {c.Distance}, 1};
    Engine::DrawTexture texture;
    texture.Memory = &fields[i];
    Engine::DistanceFieldStyle style;
    style.OutlineWidth = c.OutlineWidth;
    style.OutlineColor = {0, 0, 1, 1};
    DrawList list;
    AddFullQuad(list, {1, 1, 0, 1}, texture, Engine::DrawShading::DistanceField, style);
    ExpectPixel(DrawAndRead(list), 8, 8, c.Expected, c.Name, 6);
  }
}

}  // namespace
