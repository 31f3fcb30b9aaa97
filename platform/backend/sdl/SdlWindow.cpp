#include "platform/backend/sdl/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/draw/DrawList.h"
#include "platform/input/Input.h"
#include "platform/services/Display.h"
#include "platform/services/Log.h"

namespace Engine {

std::unique_ptr<SdlWindow> SdlWindow::Open(const char* title, int width, int height) {
  // Touches stay touches and the mouse stays the mouse; SDL would otherwise report each as both.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Android's back key comes to the game as a key press (the back button) instead of closing it.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("no window: ") + SDL_GetError());
    return nullptr;
  }
  // Loaded once for the process and never unloaded: unloading the GL driver strands memory it still
  // holds, and the next window needs it again.
  static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
  if (!glLoaded) {
    Log::Error(std::string("no OpenGL library for the window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // No larger than the screen's usable area (a 768-line laptop screen under a taskbar), aspect kept.
  const WindowSize area = UsableArea(0);
  const WindowSize fitted =
      FitInside(static_cast<float>(width), static_cast<float>(height), area.Width, area.Height);
  SDL_Window* window =
      SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, fitted.Width, fitted.Height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    Log::Error(std::string("no window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    Log::Error(std::string("no OpenGL 3.3 core context for the window: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  std::unique_ptr<SdlWindow> result(new SdlWindow(window, context));
  result->_vsync = SDL_GL_SetSwapInterval(1) == 0;
  result->_aspect = static_cast<float>(width) / static_cast<float>(height);
  result->FitFrame();
  return result;
}

WindowSize SdlWindow::UsableArea(int displayIndex) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(displayIndex, &usable) != 0) return {};
  return {usable.w, usable.h};
}

// The frame the window manager adds (a title bar) has to fit too; it is known only once the window
// exists, and not at all on some systems, which then keep the size as it is.
void SdlWindow::FitFrame() {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(_window, &top, &left, &bottom, &right) != 0 ||
      top + left + bottom + right == 0)
    return;
  const WindowSize area = UsableArea(SDL_GetWindowDisplayIndex(_window));
  const WindowSize fitted = FitInside(static_cast<float>(_pointWidth), static_cast<float>(_pointHeight),
                                      area.Width - left - right, area.Height - top - bottom);
  if (fitted == WindowSize{_pointWidth, _pointHeight}) return;
  SDL_SetWindowSize(_window, fitted.Width, fitted.Height);
  SDL_SetWindowPosition(_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_GL_GetDrawableSize(_window, &_pixelWidth, &_pixelHeight);
  SDL_GetWindowSize(_window, &_pointWidth, &_pointHeight);
}

SdlWindow::SdlWindow(SDL_Window* window, void* context)
    : _window(window), _context(context), _opened(SDL_GetPerformanceCounter()) {
  SDL_GL_GetDrawableSize(_window, &_pixelWidth, &_pixelHeight);
  SDL_GetWindowSize(_window, &_pointWidth, &_pointHeight);
}

// SDL's video stays up for the rest of the process, like its GL library (see Open): quitting it
// unloads the GL driver too.
SdlWindow::~SdlWindow() {
  SDL_GL_DeleteContext(_context);
  SDL_DestroyWindow(_window);
}

void SdlWindow::SetIcon(const PixelImage& rgba) {
  if (rgba.Channels != 4 || rgba.Width <= 0 || rgba.Height <= 0 ||
      rgba.Pixels.size() < static_cast<size_t>(rgba.Width) * static_cast<size_t>(rgba.Height) * 4) {
    Log::Error("the window icon is not a picture of RGBA pixels");
    return;
  }
  // SDL copies the pixels; the surface only lends them for the call.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.Pixels.data()), rgba.Width, rgba.Height,
                                         32, rgba.Width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Error(std::string("no window icon: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(_window, surface);
  SDL_FreeSurface(surface);
}

double SdlWindow::Now() const {
  return static_cast<double>(SDL_GetPerformanceCounter() - _opened) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

float SdlWindow::ScaleX() const {
  return _pointWidth > 0 ? static_cast<float>(_pixelWidth) / static_cast<float>(_pointWidth) : 1.0f;
}
float SdlWindow::ScaleY() const {
  return _pointHeight > 0 ? static_cast<float>(_pixelHeight) / static_cast<float>(_pointHeight) : 1.0f;
}

void SdlWindow::UpdateSize(Display& display) {
  SDL_GL_GetDrawableSize(_window, &_pixelWidth, &_pixelHeight);
  SDL_GetWindowSize(_window, &_pointWidth, &_pointHeight);
  display.SetSize(_pixelWidth, _pixelHeight);
}

// The side the user dragged further (against the old size) stays and the other follows; the whole is
// shrunk to the screen's usable area. A size corrected once already is the window manager's last
// word, so that the two never take turns resizing.
void SdlWindow::KeepAspect(int width, int height) {
  if (SDL_GetWindowFlags(_window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
  if (width <= 0 || height <= 0 || _pointWidth <= 0 || _pointHeight <= 0) return;
  if (width == _overruledWidth && height == _overruledHeight) return;
  const auto change = [](int now, int before) {
    return std::abs(static_cast<float>(now - before)) / static_cast<float>(before);
  };
  float fitWidth = static_cast<float>(width), fitHeight = static_cast<float>(height);
  if (change(width, _pointWidth) >= change(height, _pointHeight))
    fitHeight = fitWidth / _aspect;
  else
    fitWidth = fitHeight * _aspect;
  const WindowSize area = UsableArea(SDL_GetWindowDisplayIndex(_window));
  const WindowSize fitted = FitInside(fitWidth, fitHeight, area.Width, area.Height);
  if (std::abs(fitted.Width - width) <= 1 && std::abs(fitted.Height - height) <= 1) return;
  _overruledWidth = width;
  _overruledHeight = height;
  SDL_SetWindowSize(_window, fitted.Width, fitted.Height);
}

void SdlWindow::OnWindowEvent(int event, int data1, int data2, Display& display) {
  switch (event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      UpdateSize(display);
      break;
    case SDL_WINDOWEVENT_RESIZED:  // by the user or the system; SDL reports SIZE_CHANGED after it
      KeepAspect(data1, data2);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      _minimized = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      _minimized = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      _unfocused = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      _unfocused = false;
      break;
    default:
      return;
  }
  _pacer.SetPaused(_minimized || _unfocused, Now());
}

void SdlWindow::PollEvents(Input& input, Display& display) {
  if (display.Width() != _pixelWidth || display.Height() != _pixelHeight) UpdateSize(display);
  // Window points (origin top left) and normalised touch positions to pixels, origin bottom left.
  const auto mousePixels = [this](int x, int y) {
    return Vector2{static_cast<float>(x) * ScaleX(),
                   static_cast<float>(_pixelHeight) - static_cast<float>(y) * ScaleY()};
  };
  const auto fingerPixels = [this](const SDL_TouchFingerEvent& f) {
    return Vector2{f.x * static_cast<float>(_pixelWidth), (1 - f.y) * static_cast<float>(_pixelHeight)};
  };
  static constexpr int BUTTONS[Input::MOUSE_BUTTONS] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        _closeRequested = true;
        break;
      case SDL_KEYDOWN:
        // A key held down repeats; the back button is one press.
        if (!event.key.repeat && (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                                  event.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
          input.PressBack();
        break;
      case SDL_WINDOWEVENT:
        OnWindowEvent(event.window.event, event.window.data1, event.window.data2, display);
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID)
          input.MouseMoved(mousePixels(event.motion.x, event.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        for (int i = 0; i < Input::MOUSE_BUTTONS; ++i) {
          if (event.button.button == BUTTONS[i])
            input.MouseButton(i, event.type == SDL_MOUSEBUTTONDOWN,
                              mousePixels(event.button.x, event.button.y));
        }
        break;
      case SDL_FINGERDOWN:
        input.FingerDown(static_cast<int>(event.tfinger.fingerId), fingerPixels(event.tfinger));
        break;
      case SDL_FINGERMOTION:
        input.FingerMoved(static_cast<int>(event.tfinger.fingerId), fingerPixels(event.tfinger));
        break;
      case SDL_FINGERUP:
        input.FingerUp(static_cast<int>(event.tfinger.fingerId), fingerPixels(event.tfinger));
        break;
      default:
        break;
    }
  }
}

void SdlWindow::SwapBuffers() {
  SDL_GL_SwapWindow(_window);
}

double SdlWindow::WaitForNextFrame(int targetFps) {
  const double remaining = _pacer.SleepBefore(targetFps, Now());
  if (remaining > 0.001) SDL_Delay(static_cast<uint32_t>(remaining * 1000));
  return _pacer.NextFrame(Now());
}

}  // namespace Engine
