/*
 * Keeps the screen's size and computes its safe area on request, with the latest constructed
 * display reachable through Current.
 */
#include "platform/services/Display.h"

#include <algorithm>

#include "platform/assert/Assert.h"

#ifndef KEL_APP_VERSION
#define KEL_APP_VERSION "0.0.0"
#endif

namespace Engine {

namespace {
Display* g_current = nullptr;
}

Display& Display::Current() {
  KEL_ASSERT(g_current, "no display exists: the world makes one");
  return *g_current;
}
Display::Display() {
  g_current = this;
}
Display::~Display() {
  // Destroying an older display must not unregister a newer one that has taken its place.
  if (g_current == this) g_current = nullptr;
}

void Display::SetSize(int width, int height) {
  _width = width;
  _height = height;
}

Rect Display::SafeArea() const {
  if (_hasSafeArea) return _safeArea;
  // Insets wider than a small window leave an empty area at their corner, never a negative one.
  const float width = std::max(0.0f, static_cast<float>(_width) - _insetLeft - _insetRight);
  const float height = std::max(0.0f, static_cast<float>(_height) - _insetBottom - _insetTop);
  // The origin is the lower left corner: 1080 by 1920 with 100 off the top and 40 off the bottom
  // gives 0, 40, 1080, 1780.
  return {_insetLeft, _insetBottom, width, height};
}

void Display::SetSafeAreaInsets(float left, float bottom, float right, float top) {
  _insetLeft = left;
  _insetBottom = bottom;
  _insetRight = right;
  _insetTop = top;
  // Drops a fixed area, so whichever of the two setters ran last decides.
  _hasSafeArea = false;
}

const char* Application::Version() {
  return KEL_APP_VERSION;
}

}  // namespace Engine
