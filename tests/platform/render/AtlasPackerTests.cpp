// Packing small images into atlas pages: where they go, the padding kept around them, a new page
// when one is full, and the images that stay textures of their own.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "platform/backend/gl/AtlasPacker.h"

namespace {

using Engine::AtlasPacker;
using Engine::AtlasPlace;
constexpr int PAD = AtlasPacker::PADDING;

// Every place lies inside its page with its padding, and no two padded blocks of a page overlap.
void ExpectNoOverlap(const std::vector<AtlasPlace>& places, int pageSize) {
  for (size_t i = 0; i < places.size(); ++i) {
    const AtlasPlace& a = places[i];
    EXPECT_GE(a.X - PAD, 0) << "image " << i;
    EXPECT_GE(a.Y - PAD, 0) << "image " << i;
    EXPECT_LE(a.X + a.Width + PAD, pageSize) << "image " << i;
    EXPECT_LE(a.Y + a.Height + PAD, pageSize) << "image " << i;
    for (size_t j = 0; j < i; ++j) {
      const AtlasPlace& b = places[j];
      if (a.Page != b.Page) continue;
      const bool apart = a.X + a.Width + PAD <= b.X - PAD || b.X + b.Width + PAD <= a.X - PAD ||
                         a.Y + a.Height + PAD <= b.Y - PAD || b.Y + b.Height + PAD <= a.Y - PAD;
      EXPECT_TRUE(apart) << "images " << j << " and " << i << " overlap on page " << a.Page;
    }
  }
}

TEST(AtlasPacker, PlacesImagesInReadingOrderWithPaddingAndStartsANewPageWhenFull) {
  struct Case {
    const char* Name;
    int Width, Height;
    AtlasPlace Expected;
  };
  // A 64-pixel page takes four blocks of 32 (28 pixels and the padding) in a square.
  const Case cases[] = {
      {"first: top left, inside its padding", 28, 28, {0, PAD, PAD, 28, 28}},
      {"second: beside it", 28, 28, {0, 32 + PAD, PAD, 28, 28}},
      {"third: under the first row", 28, 28, {0, PAD, 32 + PAD, 28, 28}},
      {"fourth: fills the page", 28, 28, {0, 32 + PAD, 32 + PAD, 28, 28}},
      {"fifth: a new page", 28, 28, {1, PAD, PAD, 28, 28}},
      {"small ones fill the new page's row first", 10, 4, {1, 32 + PAD, PAD, 10, 4}},
  };
  AtlasPacker packer(64, 32);
  for (const Case& c : cases) {
    const std::optional<AtlasPlace> place = packer.Place(c.Width, c.Height);
    ASSERT_TRUE(place) << c.Name;
    EXPECT_EQ(*place, c.Expected) << c.Name << ": got page " << place->Page << " at " << place->X << ", "
                                  << place->Y;
  }
  EXPECT_EQ(packer.PageCount(), 2);
}

TEST(AtlasPacker, RefusesEmptyImagesAndImagesOverTheSizeLimit) {
  struct Case {
    const char* Name;
    int PageSize, Limit, Width, Height;
    bool Fits;
  };
  const Case cases[] = {
      {"at the limit", 64, 32, 32, 32, true},
      {"wider than the limit", 64, 32, 33, 8, false},
      {"taller than the limit", 64, 32, 8, 33, false},
      {"empty", 64, 32, 0, 8, false},
      {"the page with its padding bounds a large limit", 64, 100, 60, 60, true},
      {"over the page with its padding", 64, 100, 61, 10, false},
  };
  for (const Case& c : cases) {
    AtlasPacker packer(c.PageSize, c.Limit);
    EXPECT_EQ(packer.Place(c.Width, c.Height).has_value(), c.Fits) << c.Name;
    EXPECT_EQ(packer.PageCount(), c.Fits ? 1 : 0) << c.Name << ": a refused image makes no page";
  }
}

TEST(AtlasPacker, ManyImagesOfMixedSizesNeverOverlapAndFillPagesWell) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> side(1, 60);
  AtlasPacker packer(256, 64);
  std::vector<AtlasPlace> places;
  long area = 0;
  for (int i = 0; i < 300; ++i) {
    const int width = side(random), height = side(random);
    const std::optional<AtlasPlace> place = packer.Place(width, height);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->Width, width);
    EXPECT_EQ(place->Height, height);
    places.push_back(*place);
    area += long(width + 2 * PAD) * (height + 2 * PAD);
  }
  ExpectNoOverlap(places, 256);
  // The padded blocks cover more than half of the pages they needed.
  EXPECT_GT(double(area) / (double(packer.PageCount()) * 256 * 256), 0.5) << packer.PageCount() << " pages";
}

TEST(AtlasPacker, TextureCoordinatesOfAnImageMapIntoItsPlaceOnThePage) {
  const AtlasPlace place{0, 16, 32, 8, 4};
  const Engine::Vector2 offset = place.UvOffset(64), scale = place.UvScale(64);
  EXPECT_EQ(offset, (Engine::Vector2{0.25f, 0.5f}));
  EXPECT_EQ(scale, (Engine::Vector2{0.125f, 0.0625f}));
  // The image's far corner (u = v = 1: right, bottom row) is the place's far corner.
  EXPECT_EQ(offset + Engine::Vector2::Scale(scale, {1, 1}), (Engine::Vector2{24.0f / 64, 36.0f / 64}));
}

}  // namespace
