#pragma once
// Screen facts: size in pixels, the safe area (the part not covered by notches and rounded
// corners) and the sleep time-out. The window keeps the size up to date; the safe area is the whole
// screen less the insets set by the platform, the command line (--safe-area) or a test, unless a
// fixed area was set.

#include "platform/math/Rect.h"

namespace Engine {

class Display {
 public:
  static constexpr int NEVER_SLEEP = -1;
  static constexpr int SYSTEM_SETTING = -2;

  static Display& Current();
  Display();
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  int Width() const { return _width; }
  int Height() const { return _height; }
  // Sets the screen size; the safe area follows unless a fixed one was set.
  void SetSize(int width, int height);
  Rect SafeArea() const;
  // A fixed safe area, kept whatever the size.
  void SetSafeArea(Rect area) { _safeArea = area, _hasSafeArea = true; }
  // Pixels taken from each edge of the screen; the safe area follows later sizes.
  void SetSafeAreaInsets(float left, float bottom, float right, float top);
  int SleepTimeout() const { return _sleepTimeout; }
  void SetSleepTimeout(int timeout) { _sleepTimeout = timeout; }

 private:
  int _width = 1080;
  int _height = 1920;
  Rect _safeArea;
  bool _hasSafeArea = false;
  float _insetLeft = 0, _insetBottom = 0, _insetRight = 0, _insetTop = 0;
  int _sleepTimeout = SYSTEM_SETTING;
};

// The running app's own facts.
namespace Application {
const char* Version();  // from the build
}

}  // namespace Engine
