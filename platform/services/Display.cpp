#include "platform/services/Display.h"

#include "platform/services/Assert.h"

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
  if (g_current == this) g_current = nullptr;
}

void Display::SetSize(int width, int height) {
  _width = width;
  _height = height;
}

const char* Application::Version() {
  return KEL_APP_VERSION;
}

}  // namespace Engine
