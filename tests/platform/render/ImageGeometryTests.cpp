// What images put into the draw list: corners, texture coordinates and tints of simple, sliced and
// filled images, read without any graphics API.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/platform/render/RenderTestSupport.h"

namespace {

using Engine::DrawList;
using Engine::Image;
using Engine::Rect;
using Engine::Vector2;

// Used for positions in pixels and for texture coordinates alike.
constexpr float EPSILON = 1e-3f;

// Starts from an empty list, so the counts of vertices, indices and commands belong to this one
// image.
DrawList Draw(const Image& image, const Engine::GraphicDrawContext& context = {}) {
  DrawList list;
  image.PopulateDrawList(list, context);
  return list;
}

// Total area of the list's triangles, in square pixels.
float TriangleArea(const DrawList& list) {
  // Adds half the cross product of two edges for each index triple. The absolute value makes
  // winding irrelevant, and overlapping triangles count twice, so a matching total speaks against
  // gaps and overlaps. A 100 x 50 rectangle gives two triangles of 2500.
  float area = 0;
  const auto& v = list.Vertices();
  const auto& i = list.Indices();
  for (size_t t = 0; t + 2 < i.size(); t += 3) {
    const Vector2 a = v[i[t]].Position, b = v[i[t + 1]].Position, c = v[i[t + 2]].Position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, EPSILON) << what;
  EXPECT_NEAR(actual.y, expected.y, EPSILON) << what;
}

TEST(ImageGeometry, SimpleImageCoversItsRectangleWithTheSpriteRegionAndTint) {
  // An empty Region stands for the whole image. Regions count from the image's bottom left while v
  // runs down from the top: {16, 0, 32, 16} of 64 x 64 spans u from 16/64 = 0.25 to 48/64 = 0.75,
  // and v from 1 at its bottom to 1 - 16/64 = 0.75 at its top.
  struct Case {
    const char* Name;
    bool WithSprite;
    Rect Region;  // of a 64 x 64 image
    Vector2 UvLowerLeft, UvUpperRight;
    float ContextAlpha;
  };
  const Case cases[] = {
      {"plain colour", false, {}, {0, 1}, {1, 0}, 1},
      {"whole image", true, {}, {0, 1}, {1, 0}, 1},
      {"region from the image's bottom left", true, {16, 0, 32, 16}, {0.25f, 1}, {0.75f, 0.75f}, 1},
      {"faded by the groups above", true, {}, {0, 1}, {1, 0}, 0.5f},
  };
  for (const Case& c : cases) {
    Testing::CanvasFixture f;
    Image* image = f.AddImage({10, 20, 100, 50});
    image->Color = {1, 0.5f, 0.25f, 0.8f};
    if (c.WithSprite) image->Sprite = f.MakeSprite({64, 64}, c.Region);
    const DrawList list = Draw(*image, {c.ContextAlpha, {}});

    ASSERT_EQ(list.Vertices().size(), 4u) << c.Name;
    ASSERT_EQ(list.Commands().size(), 1u) << c.Name;
    EXPECT_EQ(list.Commands()[0].Texture.Path, c.WithSprite ? "images/test.png" : "") << c.Name;
    const auto& v = list.Vertices();
    // The four corners go round the rectangle from the lower left, so index 2 is the opposite
    // corner and these two checks fix the whole rectangle.
    ExpectNear(v[0].Position, {10, 20}, c.Name);
    ExpectNear(v[2].Position, {110, 70}, c.Name);
    // Without a sprite there is no texture to place, so the coordinates are left unchecked.
    if (c.WithSprite) {
      ExpectNear(v[0].Uv, c.UvLowerLeft, c.Name);
      ExpectNear(v[2].Uv, c.UvUpperRight, c.Name);
    }
    // The alpha handed down by the context multiplies only the tint's alpha: 0.8 * 0.5 = 0.4, with
    // red, green and blue unchanged.
    EXPECT_EQ(v[0].Tint, Engine::Color(1, 0.5f, 0.25f, 0.8f * c.ContextAlpha)) << c.Name;
    EXPECT_FLOAT_EQ(TriangleArea(list), 100 * 50) << c.Name;
  }
}

TEST(ImageGeometry, SlicedImageKeepsBordersAndShrinksThemWhenTheRectangleIsTooSmall) {
  struct Case {
    const char* Name;
    Rect Area;
    float Xs[4], Ys[4];  // expected grid lines on screen
  };
  // Borders left 10, bottom 20, right 30, top 40 on a 100 x 100 image.
  const Case cases[] = {
      {"room for every border", {100, 150, 200, 100}, {100, 110, 270, 300}, {150, 170, 210, 250}},
      {"too narrow: left and right scale to fit", {0, 0, 20, 100}, {0, 5, 5, 20}, {0, 20, 60, 100}},
      {"too low: bottom and top scale to fit", {0, 0, 100, 30}, {0, 10, 70, 100}, {0, 10, 10, 30}},
  };
  for (const Case& c : cases) {
    Testing::CanvasFixture f;
    Image* image = f.AddImage(c.Area);
    Engine::Sprite* sprite = f.MakeSprite({100, 100});
    sprite->Border = {10, 20, 30, 40};
    image->Sprite = sprite;
    image->Type = Image::Kind::Sliced;
    const DrawList list = Draw(*image);

    // A 4 x 4 grid of vertices makes nine cells of two triangles, 9 * 6 = 54 indices. The count
    // holds even when the middle cells have no width or height.
    ASSERT_EQ(list.Vertices().size(), 16u) << c.Name;
    EXPECT_EQ(list.Indices().size(), 54u) << c.Name;
    // The cuts in the sprite come from its own borders: 10/100 and 1 - 30/100 across, 1 - 20/100
    // and 40/100 down. They stay the same when the borders shrink on screen.
    const float us[4] = {0, 0.1f, 0.7f, 1};
    const float vs[4] = {1, 0.8f, 0.4f, 0};  // v runs down from the image's top row
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        // Vertices run left to right within a row, and the rows run from the bottom up.
        const auto& vertex = list.Vertices()[static_cast<size_t>(row * 4 + column)];
        const std::string at =
            std::string(c.Name) + " row " + std::to_string(row) + " column " + std::to_string(column);
        ExpectNear(vertex.Position, {c.Xs[column], c.Ys[row]}, at);
        ExpectNear(vertex.Uv, {us[column], vs[row]}, at);
      }
    }
    EXPECT_NEAR(TriangleArea(list), c.Area.width * c.Area.height, 0.01f) << c.Name;
  }
}

// Both images ask for slicing but have no borders to cut by, one because its sprite has none and
// one because it has no sprite. Four vertices instead of sixteen show the fallback to a plain
// rectangle.
TEST(ImageGeometry, SlicedImageWithoutBordersOrSpriteDrawsLikeASimpleOne) {
  Testing::CanvasFixture f;
  Image* withoutBorder = f.AddImage({0, 0, 50, 50});
  withoutBorder->Sprite = f.MakeSprite({64, 64});
  Image* withoutSprite = f.AddImage({0, 0, 50, 50});
  for (Image* image : {withoutBorder, withoutSprite}) {
    image->Type = Image::Kind::Sliced;
    EXPECT_EQ(Draw(*image).Vertices().size(), 4u);
  }
}

TEST(ImageGeometry, HorizontalAndVerticalFillsCutTheRectangleAndTheSpriteTogether) {
  // Origin 0 fills from the left or bottom, 1 from the right or top. A quarter from the right of a
  // 200-wide image draws x 150 to 200 with u 0.75 to 1, so the sprite is cut and not squeezed. An
  // amount of 1.5 is held to 1.
  struct Case {
    const char* Name;
    Image::Fill Method;
    int Origin;
    float Amount;
    Rect Drawn;  // of the image's 0, 0, 200, 100
    Vector2 UvLowerLeft, UvUpperRight;
  };
  using M = Image::Fill;
  const Case cases[] = {
      {"from the left", M::Horizontal, 0, 0.25f, {0, 0, 50, 100}, {0, 1}, {0.25f, 0}},
      {"from the right", M::Horizontal, 1, 0.25f, {150, 0, 50, 100}, {0.75f, 1}, {1, 0}},
      {"from the bottom", M::Vertical, 0, 0.3f, {0, 0, 200, 30}, {0, 1}, {1, 0.7f}},
      {"from the top", M::Vertical, 1, 0.3f, {0, 70, 200, 30}, {0, 0.3f}, {1, 0}},
      {"more than full is full", M::Horizontal, 0, 1.5f, {0, 0, 200, 100}, {0, 1}, {1, 0}},
  };
  for (const Case& c : cases) {
    Testing::CanvasFixture f;
    Image* image = f.AddImage({0, 0, 200, 100});
    image->Sprite = f.MakeSprite({64, 64});
    image->Type = Image::Kind::Filled;
    image->FillMethod = c.Method;
    image->FillOrigin = c.Origin;
    image->FillAmount = c.Amount;
    const DrawList list = Draw(*image);
    ASSERT_EQ(list.Vertices().size(), 4u) << c.Name;
    const auto& v = list.Vertices();
    ExpectNear(v[0].Position, c.Drawn.Position(), c.Name);
    ExpectNear(v[2].Position, {c.Drawn.XMax(), c.Drawn.YMax()}, c.Name);
    ExpectNear(v[0].Uv, c.UvLowerLeft, c.Name);
    ExpectNear(v[2].Uv, c.UvUpperRight, c.Name);
  }
}

TEST(ImageGeometry, RadialFillSweepsFromItsOriginInTheAskedDirection) {
  struct Case {
    const char* Name;
    Image::Origin360 Origin;
    bool Clockwise;
    float Amount;
    Vector2 End;  // where the pie's edge stops, as a fraction of the rectangle from its lower left
    // The pie is a fan around the centre, with a new triangle after each corner the sweep passes.
    // A quarter from the bottom middle passes one corner and needs 2, a full turn passes four and
    // needs 5. An eighth ends exactly on a corner and needs only 1, with no empty triangle after
    // it.
    size_t Triangles;
  };
  using O = Image::Origin360;
  // Measured as if in a unit square, the right edge is 0.5 from the centre, so a 30 degree sweep
  // from its middle climbs 0.5 * tan 30 = 0.289 and stops at 0.789 of the height, or at 0.211 when
  // it turns clockwise.
  const float tan30 = std::tan(3.14159265f / 6);
  const Case cases[] = {
      {"bottom clockwise, a quarter ends on the left", O::Bottom, true, 0.25f, {0, 0.5f}, 2},
      {"bottom counter-clockwise, a quarter ends on the right", O::Bottom, false, 0.25f, {1, 0.5f}, 2},
      {"top clockwise, an eighth ends in the upper right corner", O::Top, true, 0.125f, {1, 1}, 1},
      {"left clockwise, a half ends on the right", O::Left, true, 0.5f, {1, 0.5f}, 3},
      {"right counter-clockwise, 30 degrees", O::Right, false, 1.0f / 12, {1, 0.5f + tan30 / 2}, 1},
      {"right clockwise, 30 degrees", O::Right, true, 1.0f / 12, {1, 0.5f - tan30 / 2}, 1},
      {"three quarters from the top clockwise", O::Top, true, 0.75f, {0, 0.5f}, 4},
      {"full", O::Bottom, true, 1, {0.5f, 0}, 5},
  };
  const Rect area{40, 60, 200, 100};
  for (const Case& c : cases) {
    Testing::CanvasFixture f;
    Image* image = f.AddImage(area);
    image->Sprite = f.MakeSprite({64, 64});
    image->Type = Image::Kind::Filled;
    image->FillMethod = Image::Fill::Radial360;
    // FillOrigin is a plain integer shared by the fill methods, so the radial origin has to be
    // cast to it.
    image->FillOrigin = static_cast<int>(c.Origin);
    image->FillClockwise = c.Clockwise;
    image->FillAmount = c.Amount;
    const DrawList list = Draw(*image);

    ASSERT_FALSE(list.Vertices().empty()) << c.Name;
    EXPECT_EQ(list.Indices().size(), c.Triangles * 3) << c.Name;
    // The first vertex is the centre of the fan and the last one is where the sweep stops.
    ExpectNear(list.Vertices().front().Position, area.Center(), c.Name);
    ExpectNear(list.Vertices().back().Position, area.Position() + Vector2::Scale(c.End, area.Size()), c.Name);
    // Texture coordinates follow the positions: the sprite is cut, not squeezed.
    for (const auto& vertex : list.Vertices()) {
      const Vector2 t{(vertex.Position.x - area.x) / area.width, (vertex.Position.y - area.y) / area.height};
      ExpectNear(vertex.Uv, {t.x, 1 - t.y}, c.Name);
    }
    // The rectangle is filled as if it were a square, so eighths of a turn cover eighths of it.
    const float eighths = c.Amount * 8;
    // Area grows in step with the angle only at whole eighths. A 30 degree sweep is 0.67 eighths
    // and covers 0.5 * 0.5 * 0.289 = 0.072 of the rectangle, not 1/12 = 0.083, so those cases skip
    // the check.
    if (std::abs(eighths - std::round(eighths)) < 1e-4f) {
      EXPECT_NEAR(TriangleArea(list), c.Amount * area.width * area.height, 0.5f) << c.Name;
    }
  }
}

// Nothing drawn means no command in the list at all, not a command with an empty area. This holds
// for the three fill methods at amount 0 and for a simple image of zero width.
TEST(ImageGeometry, AnEmptyFillOrRectangleDrawsNothing) {
  Testing::CanvasFixture f;
  for (Image::Fill method : {Image::Fill::Horizontal, Image::Fill::Vertical, Image::Fill::Radial360}) {
    Image* image = f.AddImage({0, 0, 100, 100});
    image->Type = Image::Kind::Filled;
    image->FillMethod = method;
    image->FillAmount = 0;
    EXPECT_TRUE(Draw(*image).Commands().empty()) << static_cast<int>(method);
  }
  EXPECT_TRUE(Draw(*f.AddImage({0, 0, 0, 100})).Commands().empty());
}

TEST(ImageGeometry, PreserveAspectFitsTheSpriteInsideByThePivot) {
  // The sprite takes the largest size of its own proportions that fits, and the pivot shares out
  // the space left over. A square in 200 x 100 becomes 100 x 100 and leaves 100, so pivot 0.5
  // starts it at x 50. A 2:1 sprite in 100 x 300 becomes 100 x 50 and leaves 250, so pivot 1 puts
  // it at y 250.
  struct Case {
    const char* Name;
    Rect Area;
    Vector2 SpriteSize;
    Vector2 Pivot;
    Rect Drawn;
  };
  const Case cases[] = {
      {"wide rectangle, square sprite, centred", {0, 0, 200, 100}, {50, 50}, {0.5f, 0.5f}, {50, 0, 100, 100}},
      {"wide rectangle, left pivot", {0, 0, 200, 100}, {50, 50}, {0, 0.5f}, {0, 0, 100, 100}},
      {"tall rectangle, wide sprite, top pivot", {0, 0, 100, 300}, {200, 100}, {0.5f, 1}, {0, 250, 100, 50}},
      {"same proportions", {0, 0, 100, 50}, {20, 10}, {0.5f, 0.5f}, {0, 0, 100, 50}},
  };
  for (const Case& c : cases) {
    Testing::CanvasFixture f;
    Image* image = f.AddImage(c.Area);
    auto* rect = image->GetComponent<Engine::ScreenRect>();
    rect->Pivot = c.Pivot;
    // The anchored position is where the pivot sits, so it has to move along with the pivot;
    // otherwise the rectangle would no longer lie at Area.
    rect->AnchoredPosition = c.Area.Position() + Vector2::Scale(c.Area.Size(), c.Pivot);
    image->Sprite = f.MakeSprite(c.SpriteSize);
    image->PreserveAspect = true;
    // The filled type has to fit the sprite the same way before it cuts. The fill amount is left
    // as created, and the whole fitted rectangle is expected.
    for (Image::Kind type : {Image::Kind::Simple, Image::Kind::Filled}) {
      image->Type = type;
      image->FillMethod = Image::Fill::Horizontal;
      const DrawList list = Draw(*image);
      ASSERT_EQ(list.Vertices().size(), 4u) << c.Name;
      ExpectNear(list.Vertices()[0].Position, c.Drawn.Position(), c.Name);
      ExpectNear(list.Vertices()[2].Position, {c.Drawn.XMax(), c.Drawn.YMax()}, c.Name);
    }
  }
}

TEST(ImageGeometry, ASpriteWhoseImageCannotBeReadLogsItOnceAndStillDraws) {
  Testing::CanvasFixture f;
  // Built by hand because its path has to name an image that does not exist.
  auto sprite = std::make_unique<Engine::Sprite>();
  sprite->Texture = "images/missing.png";
  Image* image = f.AddImage({0, 0, 10, 10});
  image->Sprite = f.World().World().GetResources().Adopt(std::move(sprite));
  EXPECT_EQ(Draw(*image).Vertices().size(), 4u);
  // Drawn a second time so that the count below can show the error is not logged again.
  EXPECT_EQ(Draw(*image).Vertices().size(), 4u);
  EXPECT_EQ(f.World().CountLogs(Engine::LogKind::Error), 1) << f.World().LogText();
  EXPECT_TRUE(f.World().HasLogContaining(Engine::LogKind::Error, "images/missing.png"));
}

}  // namespace

namespace {

// Pieces are cut in the element's own space and placed by its layout: a node turned a quarter turn
// draws its corners turned about the pivot, and an element scaled to half size halves sliced borders.
TEST(ImageGeometry, ATurnedElementDrawsTurnedAboutItsPivot) {
  Testing::CanvasFixture f;
  Image* turned = f.AddImage({100, 100, 80, 40});
  turned->GetNode().SetLocalRotation(Engine::Quaternion::Euler(0, 0, 90));
  const DrawList list = Draw(*turned);
  ASSERT_EQ(list.Vertices().size(), 4u);
  // The pivot (its lower left) stays at (100, 100); the 80-wide edge now runs up the screen.
  ExpectNear(list.Vertices()[0].Position, {100, 100}, "pivot corner");
  ExpectNear(list.Vertices()[1].Position, {100, 180}, "along the width");
  // A quarter turn takes up to the left, so the 40-high edge ends at x 100 - 40 = 60.
  ExpectNear(list.Vertices()[3].Position, {60, 100}, "along the height");
}

TEST(ImageGeometry, SlicedBordersScaleWithTheCanvas) {
  Testing::CanvasFixture g;
  Image* holder = g.AddImage({0, 0, 400, 400}, nullptr, "Half");  // what a canvas scaler does at half size
  holder->GetNode().SetLocalScale({0.5f, 0.5f, 1});
  // Parented to the half-size element, so its own rectangle and borders stay in unscaled units and
  // shrink only on screen.
  Image* sliced = g.AddImage({0, 0, 200, 100}, &holder->GetSceneObject());
  Engine::Sprite* sprite = g.MakeSprite({100, 100});
  sprite->Border = {10, 20, 30, 40};
  sliced->Sprite = sprite;
  sliced->Type = Image::Kind::Sliced;
  const DrawList half = Draw(*sliced);
  ASSERT_EQ(half.Vertices().size(), 16u);
  // Vertex 1 is the next column and vertex 4 the start of the next row, so the two differences are
  // the left and bottom borders: 10 * 0.5 = 5 and 20 * 0.5 = 10.
  ExpectNear(half.Vertices()[1].Position - half.Vertices()[0].Position, {5, 0}, "left border at half size");
  ExpectNear(half.Vertices()[4].Position - half.Vertices()[0].Position, {0, 10},
             "bottom border at half size");
  sliced->PixelsPerUnitMultiplier = 2;  // two sprite pixels to a unit: borders half as large again
  const DrawList quarter = Draw(*sliced);
  // The multiplier and the canvas scale combine: 10 / 2 * 0.5 = 2.5.
  ExpectNear(quarter.Vertices()[1].Position - quarter.Vertices()[0].Position, {2.5f, 0},
             "left border, 2 per unit");
  ExpectNear(quarter.Vertices()[1].Uv, half.Vertices()[1].Uv, "the sprite is cut where it was");
}

}  // namespace
