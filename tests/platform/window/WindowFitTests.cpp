// A window asked larger than the screen's usable area shrinks as a whole, its aspect kept; one that
// fits keeps its size.

#include "platform/backend/sdl/WindowFit.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowFit, ShrinksToTheUsableAreaKeepingTheAspect) {
  struct Case {
    const char* What;
    float Width, Height;
    int AreaWidth, AreaHeight;
    Engine::WindowSize Expected;
  } cases[] = {
      {"fits: as asked", 540, 960, 1920, 1040, {540, 960}},
      {"a 768-line screen under a taskbar", 540, 960, 1366, 728, {410, 728}},
      {"too wide: the width decides", 1080, 1920, 800, 2000, {800, 1422}},
      {"exactly the area", 400, 800, 400, 800, {400, 800}},
      {"an unknown area", 540, 960, 0, 0, {540, 960}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const Engine::WindowSize fitted = Engine::FitInside(c.Width, c.Height, c.AreaWidth, c.AreaHeight);
    EXPECT_EQ(fitted.Width, c.Expected.Width);
    EXPECT_EQ(fitted.Height, c.Expected.Height);
    EXPECT_LE(fitted.Height, c.AreaHeight > 0 ? c.AreaHeight : fitted.Height);
  }
}

}  // namespace
