#pragma once
// The size of a window that must fit a screen area: the asked size, shrunk (never grown) as a whole so
// that it fits the area, its aspect kept.

namespace Engine {

struct WindowSize {
  int Width = 0, Height = 0;
  bool operator==(const WindowSize&) const = default;
};

// An area with a side of 0 or less stands for an unknown one: the size stays as asked.
WindowSize FitInside(float width, float height, int areaWidth, int areaHeight);

}  // namespace Engine
