#include "platform/backend/gl/EglOffscreenContext.h"

#include <epoxy/egl.h>

namespace Engine {

std::unique_ptr<EglOffscreenContext> EglOffscreenContext::Create(std::string& reason) {
  // Each check comes before the call that would need it: libepoxy aborts on a missing entry point.
  if (!epoxy_has_egl()) {
    reason = "no EGL library";
    return nullptr;
  }
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    reason = "EGL has no surfaceless platform";
    return nullptr;
  }
  EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    reason = "EGL found no driver";
    return nullptr;
  }
  if (!epoxy_has_egl_extension(display, "EGL_KHR_no_config_context") ||
      !epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context") || !eglBindAPI(EGL_OPENGL_API)) {
    reason = "the EGL driver cannot make a desktop OpenGL context without a surface";
    eglTerminate(display);
    return nullptr;
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                               3,
                               EGL_CONTEXT_MINOR_VERSION,
                               3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    reason = "the EGL driver has no OpenGL 3.3 core context";
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    eglTerminate(display);
    return nullptr;
  }
  return std::unique_ptr<EglOffscreenContext>(new EglOffscreenContext(display, context));
}

// The display stays initialised (EGL keeps one per process, and the next context reuses it):
// terminating it unloads the driver, whose memory would then be stranded.
EglOffscreenContext::~EglOffscreenContext() {
  eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(_display, _context);
}

}  // namespace Engine
