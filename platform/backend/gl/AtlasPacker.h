#pragma once
// Where small images go in the atlas pages: skyline bottom-left packing of square pages, one image at
// a time as images are first asked for. Every image keeps a ring of PADDING pixels around it, which
// the caller fills with copies of the image's edge pixels, so that bilinear filtering at an image's
// edge (a 9-slice border, a fill's cut) reads the image's own colours and never a neighbour's.
// Images wider or taller than the size limit are refused and stay textures of their own.

#include <optional>
#include <vector>

#include "platform/math/Vector2.h"

namespace Engine {

// An image's pixels in an atlas page: its top-left pixel, in pixels from the page's top left.
struct AtlasPlace {
  int Page = 0;
  int X = 0, Y = 0;
  int Width = 0, Height = 0;

  // Texture coordinates of the image (0..1, v = 0 at its top row) as coordinates of the page.
  Vector2 UvOffset(int pageSize) const;
  Vector2 UvScale(int pageSize) const;
  bool operator==(const AtlasPlace&) const = default;
};

class AtlasPacker {
 public:
  static constexpr int PADDING = 2;  // pixels of extruded edge on every side of an image

  // Pages of pageSize x pageSize pixels; images up to largestImage pixels on each side.
  AtlasPacker(int pageSize, int largestImage);

  // A place for an image of this size, on the first page it fits on (a new page when none has
  // room); nullopt when the image is empty or over the size limit.
  std::optional<AtlasPlace> Place(int width, int height);

  int PageSize() const { return _pageSize; }
  int PageCount() const { return static_cast<int>(_pages.size()); }

 private:
  // The top edge of what a page holds, as segments from left to right that cover its width.
  struct Segment {
    int X = 0, Y = 0, Width = 0;
  };
  using Skyline = std::vector<Segment>;
  // Where a block of this size would rest nearest the page's top edge (then leftmost) on the
  // skyline; nullopt if nowhere.
  std::optional<AtlasPlace> Find(const Skyline& skyline, int width, int height) const;
  static void Raise(Skyline& skyline, int x, int y, int width);

  int _pageSize;
  int _largestImage;
  std::vector<Skyline> _pages;
};

}  // namespace Engine
