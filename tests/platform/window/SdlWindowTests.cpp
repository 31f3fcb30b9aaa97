// The window's events as polled input and screen facts, on SDL's offscreen video driver (a hidden
// window with an EGL context). Skipped where no such window can be opened.

#include "platform/backend/sdl/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/input/Input.h"
#include "platform/services/Display.h"
#include "tests/support/TestWorld.h"

namespace {

using Engine::Vector2;

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Window = Engine::SdlWindow::Open("test", 200, 300);
    if (!Window) GTEST_SKIP() << "no offscreen window: " << World.LogText();
    Poll();  // the window's own start-up events
  }

  void Poll() {
    World.World().GetInput().BeginFrame();
    Window->PollEvents(World.World().GetInput(), World.World().GetDisplay());
  }
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  Testing::TestWorld World;
  std::unique_ptr<Engine::SdlWindow> Window;
};

TEST_F(SdlWindowTest, TheDisplayFollowsTheWindowsPixels) {
  EXPECT_EQ(World.World().GetDisplay().Width(), Window->PixelWidth());
  EXPECT_EQ(World.World().GetDisplay().Height(), Window->PixelHeight());
  EXPECT_GE(Window->PixelWidth(), 200);
}

TEST_F(SdlWindowTest, MouseAndTouchesArriveInPixelsFromTheBottomLeft) {
  const float width = static_cast<float>(Window->PixelWidth()),
              height = static_cast<float>(Window->PixelHeight());
  const float scale = width / 200;  // pixels per window point
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 10;
  down.button.y = 20;
  Push(down);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.25f;
  Push(finger);
  SDL_Event synthesized = down;  // the mouse event SDL makes from a touch is not a second pointer
  synthesized.button.which = SDL_TOUCH_MOUSEID;
  synthesized.button.button = SDL_BUTTON_RIGHT;
  Push(synthesized);
  Poll();

  const Engine::Input& input = World.World().GetInput();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_FALSE(input.GetMouseButton(1));
  EXPECT_EQ(input.MousePosition(), Vector2(10 * scale, height - 20 * scale));
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).FingerId, 7);
  EXPECT_EQ(input.GetTouch(0).Position, Vector2(0.25f * width, 0.75f * height));
  EXPECT_FALSE(Window->CloseRequested());
}

TEST_F(SdlWindowTest, EscapeAndClosingTheWindowAskToQuit) {
  for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_QUIT)}) {
    Window.reset();
    Window = Engine::SdlWindow::Open("test", 200, 300);
    ASSERT_TRUE(Window);
    Poll();
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = SDLK_ESCAPE;
    Push(event);
    Poll();
    EXPECT_TRUE(Window->CloseRequested()) << type;
  }
}

}  // namespace
