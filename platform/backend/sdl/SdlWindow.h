#pragma once
// The desktop (and later phone) window: an SDL2 window with an OpenGL 3.3 core context, its events
// turned into polled input, and the real-time frame pacing of a windowed run.
//
// Sizes: the window is opened in screen points; drawing happens in pixels of its drawable, which is
// larger on high-DPI screens. Pointer positions are reported in those pixels, origin bottom left.

#include <cstdint>
#include <memory>

struct SDL_Window;

namespace Engine {

class Display;
class Input;

class SdlWindow {
 public:
  // Opens the window and makes its context current, with vsync when the driver offers it. Nullptr,
  // with a log line giving SDL's reason, when there is no display or no OpenGL 3.3.
  static std::unique_ptr<SdlWindow> Open(const char* title, int width, int height);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  int PixelWidth() const { return _pixelWidth; }
  int PixelHeight() const { return _pixelHeight; }
  bool HasVsync() const { return _vsync; }

  // Takes the window's pending events: mouse and touches into `input`, size changes into `display`.
  // Closing the window or pressing Escape asks to quit.
  void PollEvents(Input& input, Display& display);
  bool CloseRequested() const { return _closeRequested; }

  void SwapBuffers();
  // Sleeps until 1 / targetFps seconds have passed since the last call (no sleep for targetFps <= 0)
  // and returns the real seconds since then: the length of the frame to come.
  double WaitForNextFrame(int targetFps);

 private:
  SdlWindow(SDL_Window* window, void* context);
  void UpdateSize(Display& display);
  float ScaleX() const;  // pixels per window point
  float ScaleY() const;

  SDL_Window* _window;
  void* _context;  // SDL_GLContext
  int _pixelWidth = 0, _pixelHeight = 0;
  int _pointWidth = 0, _pointHeight = 0;
  bool _vsync = false;
  bool _closeRequested = false;
  uint64_t _lastFrame = 0;  // performance counter
};

}  // namespace Engine
