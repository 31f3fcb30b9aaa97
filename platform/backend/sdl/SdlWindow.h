#pragma once
// The desktop (and later phone) window: an SDL2 window with an OpenGL 3.3 core context, its events
// turned into polled input, and the real-time frame pacing of a windowed run.
//
// The game's clock stands still while the window is minimised or out of focus; the loop goes on.
// A resize by the user keeps the aspect the window opened with (portrait for the game).
//
// Sizes: the window is opened in screen points; drawing happens in pixels of its drawable, which is
// larger on high-DPI screens. Pointer positions are reported in those pixels, origin bottom left.

#include <cstdint>
#include <memory>

#include "platform/backend/sdl/FramePacer.h"
#include "platform/backend/sdl/WindowFit.h"

struct SDL_Window;

namespace Engine {

class Display;
class Input;
struct PixelImage;

class SdlWindow {
 public:
  // Opens the window, no larger than the screen's usable area (aspect kept), and makes its context
  // current, with vsync when the driver offers it. Nullptr, with a log line giving SDL's reason, when
  // there is no display or no OpenGL 3.3.
  static std::unique_ptr<SdlWindow> Open(const char* title, int width, int height);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  int PixelWidth() const { return _pixelWidth; }
  int PixelHeight() const { return _pixelHeight; }
  bool HasVsync() const { return _vsync; }
  void SetIcon(const PixelImage& rgba);  // 4-channel pixels; anything else is logged and ignored

  // Takes the window's pending events: mouse, touches and the back button (Escape, or a phone's back
  // key) into `input`, size changes into `display`. Closing the window asks to quit.
  void PollEvents(Input& input, Display& display);
  bool CloseRequested() const { return _closeRequested; }
  bool ClockPaused() const { return _pacer.Paused(); }  // minimised or out of focus

  void SwapBuffers();
  // Sleeps until 1 / targetFps seconds have passed since the last call (no sleep for targetFps <= 0)
  // and returns the real seconds since then, 0 while the clock is paused: the length of the frame to
  // come.
  double WaitForNextFrame(int targetFps);

 private:
  SdlWindow(SDL_Window* window, void* context);
  double Now() const;  // seconds since the window opened
  void OnWindowEvent(int event, int data1, int data2, Display& display);
  void KeepAspect(int width, int height);
  void FitFrame();
  static WindowSize UsableArea(int displayIndex);  // 0 by 0 when SDL cannot tell
  void UpdateSize(Display& display);
  float ScaleX() const;  // pixels per window point
  float ScaleY() const;

  SDL_Window* _window;
  void* _context;  // SDL_GLContext
  int _pixelWidth = 0, _pixelHeight = 0;
  int _pointWidth = 0, _pointHeight = 0;
  float _aspect = 1;                              // width / height the window opened with
  int _overruledWidth = 0, _overruledHeight = 0;  // the last size KeepAspect corrected
  bool _vsync = false;
  bool _closeRequested = false;
  bool _minimized = false, _unfocused = false;
  uint64_t _opened = 0;  // performance counter
  FramePacer _pacer{0};
};

}  // namespace Engine
