#include "platform/backend/sdl/SdlWindow.h"

#include <SDL.h>

#include <string>

#include "platform/input/Input.h"
#include "platform/services/Display.h"
#include "platform/services/Log.h"

namespace Engine {

std::unique_ptr<SdlWindow> SdlWindow::Open(const char* title, int width, int height) {
  // Touches stay touches and the mouse stays the mouse; SDL would otherwise report each as both.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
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
  SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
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
  return result;
}

SdlWindow::SdlWindow(SDL_Window* window, void* context) : _window(window), _context(context) {
  SDL_GL_GetDrawableSize(_window, &_pixelWidth, &_pixelHeight);
  SDL_GetWindowSize(_window, &_pointWidth, &_pointHeight);
  _lastFrame = SDL_GetPerformanceCounter();
}

// SDL's video stays up for the rest of the process, like its GL library (see Open): quitting it
// unloads the GL driver too.
SdlWindow::~SdlWindow() {
  SDL_GL_DeleteContext(_context);
  SDL_DestroyWindow(_window);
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
        if (event.key.keysym.sym == SDLK_ESCAPE) _closeRequested = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize(display);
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
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const auto elapsed = [&] {
    return static_cast<double>(SDL_GetPerformanceCounter() - _lastFrame) / frequency;
  };
  if (targetFps > 0) {
    const double remaining = 1.0 / targetFps - elapsed();
    if (remaining > 0.001) SDL_Delay(static_cast<uint32_t>(remaining * 1000));
  }
  const double seconds = elapsed();
  _lastFrame = SDL_GetPerformanceCounter();
  return seconds;
}

}  // namespace Engine
