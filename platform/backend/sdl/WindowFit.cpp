/*
 * Scales both sides by one common factor in float, and rounds to whole pixels only at the end.
 */
#include "platform/backend/sdl/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace Engine {

WindowSize FitInside(float width, float height, int areaWidth, int areaHeight) {
  const bool known = areaWidth > 0 && areaHeight > 0;
  if (known && width > 0 && height > 0) {
    // Asking 1920x1080 in 1280x800 gives ratios 0.667 and 0.741; the smallest wins, giving
    // 1280x720.
    const float shrink =
        std::min({1.0f, static_cast<float>(areaWidth) / width, static_cast<float>(areaHeight) / height});
    width *= shrink;
    height *= shrink;
  }
  WindowSize size{static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))};
  // Also caps sizes that skipped scaling: 0x900 in 1280x800 becomes 0x800.
  if (known)
    size = {std::min(size.Width, areaWidth), std::min(size.Height, areaHeight)};  // never a pixel past
  return size;
}

}  // namespace Engine
