#pragma once
// Screen facts: size in pixels, the safe area (the part not covered by notches and rounded
// corners; settable headless) and the sleep time-out.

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
  // Sets the screen size; the safe area follows unless one was set explicitly.
  void SetSize(int width, int height);
  Rect SafeArea() const { return _hasSafeArea ? _safeArea : Rect(0, 0, float(_width), float(_height)); }
  void SetSafeArea(Rect area) { _safeArea = area, _hasSafeArea = true; }
  int SleepTimeout() const { return _sleepTimeout; }
  void SetSleepTimeout(int timeout) { _sleepTimeout = timeout; }

 private:
  int _width = 1080;
  int _height = 1920;
  Rect _safeArea;
  bool _hasSafeArea = false;
  int _sleepTimeout = SYSTEM_SETTING;
};

// The running app's own facts.
namespace Application {
const char* Version();  // from the build
}

}  // namespace Engine
