/*
 * Assigns images to square pages by tracking, per page, the skyline formed by the blocks placed so
 * far. Place adds the padding, asks Find for the best resting spot on each page in turn, and has
 * Raise update the skyline before returning the position inside the padding. Space is never given
 * back, and gaps covered by a block are lost.
 */
#include "platform/backend/gl/AtlasPacker.h"

#include <algorithm>

namespace Engine {

Vector2 AtlasPlace::UvOffset(int pageSize) const {
  return {static_cast<float>(X) / static_cast<float>(pageSize),
          static_cast<float>(Y) / static_cast<float>(pageSize)};
}

Vector2 AtlasPlace::UvScale(int pageSize) const {
  return {static_cast<float>(Width) / static_cast<float>(pageSize),
          static_cast<float>(Height) / static_cast<float>(pageSize)};
}

// The cap leaves room for padding on both sides: a 1024 page takes images up to 1020 whatever
// larger limit is asked for. Place relies on this, since its page loop ends only because an
// accepted image always fits an empty page.
AtlasPacker::AtlasPacker(int pageSize, int largestImage)
    : _pageSize(pageSize), _largestImage(std::min(largestImage, pageSize - 2 * PADDING)) {}

std::optional<AtlasPlace> AtlasPacker::Place(int width, int height) {
  if (width <= 0 || height <= 0 || width > _largestImage || height > _largestImage) return std::nullopt;
  const int blockWidth = width + 2 * PADDING, blockHeight = height + 2 * PADDING;
  for (size_t page = 0;; ++page) {
    if (page == _pages.size()) _pages.push_back({{0, 0, _pageSize}});
    if (std::optional<AtlasPlace> block = Find(_pages[page], blockWidth, blockHeight)) {
      Raise(_pages[page], block->X, block->Y + blockHeight, blockWidth);
      return AtlasPlace{static_cast<int>(page), block->X + PADDING, block->Y + PADDING, width, height};
    }
  }
}

std::optional<AtlasPlace> AtlasPacker::Find(const Skyline& skyline, int width, int height) const {
  std::optional<AtlasPlace> best;
  for (size_t first = 0; first < skyline.size(); ++first) {
    const int x = skyline[first].X;
    // Segments run left to right, so once one start overflows the page's right edge, all later
    // ones do too.
    if (x + width > _pageSize) break;
    // The block rests on the highest segment under its width.
    int y = 0;
    for (size_t i = first; i < skyline.size() && skyline[i].X < x + width; ++i)
      y = std::max(y, skyline[i].Y);
    if (y + height > _pageSize) continue;
    // The strict comparison keeps the leftmost of equally high spots.
    if (!best || y < best->Y) best = AtlasPlace{0, x, y, width, height};
  }
  return best;
}

void AtlasPacker::Raise(Skyline& skyline, int x, int y, int width) {
  // Cut [x, x + width) out of the segments under it, then put the block's top there.
  Skyline raised;
  raised.reserve(skyline.size() + 2);
  for (const Segment& s : skyline) {
    if (s.X + s.Width <= x || s.X >= x + width) {
      raised.push_back(s);
      continue;
    }
    if (s.X < x) raised.push_back({s.X, s.Y, x - s.X});
    // Only the segment containing x passes this test, so the block's top is added once however
    // many segments it covers. Raising {0, 0, 100} with x 0, y 20, width 30 gives {0, 20, 30} and
    // {30, 0, 70}.
    if (s.X <= x) raised.push_back({x, y, width});
    if (s.X + s.Width > x + width) raised.push_back({x + width, s.Y, s.X + s.Width - x - width});
  }
  // Neighbours of one height are one segment, so later searches try fewer starts.
  skyline.clear();
  for (const Segment& s : raised) {
    if (!skyline.empty() && skyline.back().Y == s.Y)
      skyline.back().Width += s.Width;
    else
      skyline.push_back(s);
  }
}

}  // namespace Engine
