#pragma once
// An OpenGL 3.3 core context without a window or a display server: EGL on Mesa's surfaceless
// platform (llvmpipe when there is no GPU). Rendering goes into framebuffer objects.

#include <memory>
#include <string>

namespace Engine {

class EglOffscreenContext {
 public:
  // Makes the context current on this thread. Nullptr, with `reason` naming what is missing (EGL,
  // the surfaceless platform, a driver), when none can be made.
  static std::unique_ptr<EglOffscreenContext> Create(std::string& reason);
  ~EglOffscreenContext();
  EglOffscreenContext(const EglOffscreenContext&) = delete;
  EglOffscreenContext& operator=(const EglOffscreenContext&) = delete;

 private:
  EglOffscreenContext(void* display, void* context) : _display(display), _context(context) {}
  void* _display;  // EGLDisplay
  void* _context;  // EGLContext
};

}  // namespace Engine
