// The window's events as polled input and screen facts, on SDL's offscreen video driver (a hidden
// window with an EGL context). Skipped where no such window can be opened.

#include "platform/backend/sdl/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/draw/DrawList.h"
#include "platform/input/Input.h"
#include "platform/services/Display.h"
#include "tests/support/TestWorld.h"

namespace {

using Engine::Vector2;

class SdlWindowTest : public ::testing::Test {
 protected:
  // The driver name has to be in the environment before Open, because SDL reads it when its video
  // part starts. A skip here also keeps the test's body from running, so the tests can use the
  // window without checking it.
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window = Engine::SdlWindow::Open("test", 200, 300);
    if (!window) GTEST_SKIP() << "no offscreen window: " << world.LogText();
    Poll();  // the window's own start-up events
  }

  // Plays the input part of one frame: BeginFrame ends what lasted only for the previous frame,
  // then the queued events are read. The order matters, since a BeginFrame after the events would
  // end their presses before a test could see them.
  void Poll() {
    world.World().GetInput().BeginFrame();
    window->PollEvents(world.World().GetInput(), world.World().GetDisplay());
  }
  // SDL copies the event into its queue, so a caller may change its own and push it again. A
  // result of 1 means queued; 0 would mean that a filter dropped it.
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  Testing::TestWorld world;
  // Declared after the world and so destroyed before it.
  std::unique_ptr<Engine::SdlWindow> window;
};

TEST_F(SdlWindowTest, TheDisplayFollowsTheWindowsPixels) {
  EXPECT_EQ(world.World().GetDisplay().Width(), window->PixelWidth());
  EXPECT_EQ(world.World().GetDisplay().Height(), window->PixelHeight());
  EXPECT_GE(window->PixelWidth(), 200);
}

TEST_F(SdlWindowTest, MouseAndTouchesArriveInPixelsFromTheBottomLeft) {
  const float width = static_cast<float>(window->PixelWidth()),
              height = static_cast<float>(window->PixelHeight());
  // At scale 1 in a 200 x 300 window, the mouse at (10, 20) from the top left becomes (10, 280).
  // Finger positions are fractions of the window instead, so (0.25, 0.25) becomes (50, 225)
  // without the scale.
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
  // A different button from the real press: if this event were let through, it would show as
  // button 1 and not hide behind the left button already down.
  synthesized.button.button = SDL_BUTTON_RIGHT;
  Push(synthesized);
  Poll();

  const Engine::Input& input = world.World().GetInput();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_FALSE(input.GetMouseButton(1));
  EXPECT_EQ(input.MousePosition(), Vector2(10 * scale, height - 20 * scale));
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).FingerId, 7);
  EXPECT_EQ(input.GetTouch(0).Position, Vector2(0.25f * width, 0.75f * height));
  EXPECT_FALSE(window->CloseRequested());
}

TEST_F(SdlWindowTest, ClosingTheWindowAsksToQuit) {
  SDL_Event event{};
  event.type = SDL_QUIT;
  Push(event);
  Poll();
  EXPECT_TRUE(window->CloseRequested());
}

TEST_F(SdlWindowTest, EscapeAndThePhonesBackKeyAreTheBackButtonNotAQuit) {
  struct Case {
    SDL_Scancode Key;
    Uint8 Repeat;
    bool Back;
  };
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, 0, true},
      {SDL_SCANCODE_AC_BACK, 0, true},
      {SDL_SCANCODE_ESCAPE, 1, false},  // held down: one press, not one per repeat
      {SDL_SCANCODE_BACKSPACE, 0, false},
  };
  const Engine::Input& input = world.World().GetInput();
  for (const Case& c : cases) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = c.Key;
    event.key.repeat = c.Repeat;
    Push(event);
    Poll();
    EXPECT_EQ(input.BackPressed(), c.Back) << SDL_GetScancodeName(c.Key) << ", repeat " << int(c.Repeat);
    // Nothing was pushed since the last poll, so this one only starts a new frame. It also leaves
    // no press behind for the next case, which uses the same window.
    Poll();
    EXPECT_FALSE(input.BackPressed()) << "pressed for one frame only";
  }
  EXPECT_FALSE(window->CloseRequested());
}

// Window events as the system sends them; SDL's own idea of the window is not changed by them.
class SdlWindowEventTest : public SdlWindowTest {
 protected:
  // A fresh window for the next case; the old one goes first, so its last events are gone.
  void Reopen() {
    // Assigning the new window directly would open it while the old one still existed.
    window.reset();
    window = Engine::SdlWindow::Open("test", 200, 300);
    ASSERT_TRUE(window);
    Poll();
  }
  void PushWindowEvent(SDL_WindowEventID id, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    event.window.data1 = data1;
    event.window.data2 = data2;
    Push(event);
  }
};

// Minimised and out of focus are two separate reasons to pause, and the clock runs only when
// neither holds. A single flag set and cleared by the latest event would fail the last two cases,
// where one reason ends and the other remains.
TEST_F(SdlWindowEventTest, TheClockStandsStillWhileTheWindowIsMinimisedOrOutOfFocus) {
  struct Case {
    const char* What;
    std::vector<SDL_WindowEventID> Events;
    bool Paused;
  };
  const Case cases[] = {
      {"focus lost", {SDL_WINDOWEVENT_FOCUS_LOST}, true},
      {"focus back", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, false},
      {"minimised", {SDL_WINDOWEVENT_MINIMIZED}, true},
      {"restored", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, false},
      {"restored maximised", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED}, false},
      {"restored, still out of focus",
       {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESTORED},
       true},
      {"focus back, still minimised",
       {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_GAINED},
       true},
  };
  for (const Case& c : cases) {
    Reopen();
    EXPECT_FALSE(window->ClockPaused()) << "a new window runs";
    for (SDL_WindowEventID id : c.Events)
      PushWindowEvent(id);
    Poll();
    EXPECT_EQ(window->ClockPaused(), c.Paused) << c.What;
  }
}

TEST_F(SdlWindowEventTest, PausedFramesGoOnWithoutMovingTheGamesClock) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Poll();
  Engine::World& game = world.World();
  const double time = game.GetClock().Time(), unscaled = game.GetClock().UnscaledTime();
  const uint64_t frames = game.GetClock().FrameCount();
  for (int i = 0; i < 3; ++i)
    game.Frame(window->WaitForNextFrame(0));
  EXPECT_EQ(game.GetClock().FrameCount(), frames + 3);
  // Compared exactly, as adding 0 seconds leaves a double unchanged; even a tiny frame length
  // would show.
  EXPECT_EQ(game.GetClock().Time(), time);
  EXPECT_EQ(game.GetClock().UnscaledTime(), unscaled);
}

// The side that grew more in proportion leads. For 400 x 310 the width doubled and the height grew
// by 1.03, so the height becomes 400 * 300 / 200 = 600. For 210 x 450 the height leads with 1.5,
// giving a width of 300.
TEST_F(SdlWindowEventTest, AResizeKeepsTheAspectTheWindowOpenedWith) {
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  struct Case {
    int Width, Height;  // as the user dragged it, from 200 x 300
    int ExpectedWidth, ExpectedHeight;
  };
  const Case cases[] = {
      {400, 310, 400, 600},                             // wider: the height follows
      {210, 450, 300, 450},                             // taller: the width follows
      {200, 300, 200, 300},                             // already right
      {300, usable.h * 2, usable.h * 2 / 3, usable.h},  // shrunk to the screen
  };
  for (const Case& c : cases) {
    Reopen();
    PushWindowEvent(SDL_WINDOWEVENT_RESIZED, c.Width, c.Height);
    Poll();
    Poll();  // the size change SDL reports after the correction
    // One pixel of tolerance covers rounding, as two thirds of the usable height need not be a
    // whole number.
    EXPECT_NEAR(window->PixelWidth(), c.ExpectedWidth, 1) << c.Width << " x " << c.Height;
    EXPECT_NEAR(window->PixelHeight(), c.ExpectedHeight, 1) << c.Width << " x " << c.Height;
  }
}

// A 2 x 2 image with 4 channels needs 16 bytes, so 15 is an error. The 0 x 0 image has exactly the
// 0 bytes its size asks for, so comparing byte counts alone would not refuse it.
TEST_F(SdlWindowTest, TheIconMustBeRgbaPixels) {
  struct Case {
    Engine::PixelImage Image;
    int Errors;
  };
  const Case cases[] = {
      {{2, 2, 4, std::vector<uint8_t>(16, 255)}, 0},
      {{2, 2, 1, std::vector<uint8_t>(4, 255)}, 1},   // coverage only
      {{2, 2, 4, std::vector<uint8_t>(15, 255)}, 1},  // a byte short
      {{0, 0, 4, {}}, 1},
  };
  for (const Case& c : cases) {
    // Drops the previous case's errors, so that the count below belongs to this image alone.
    world.ClearCaptures();
    window->SetIcon(c.Image);
    EXPECT_EQ(world.CountLogs(Engine::LogKind::Error), c.Errors)
        << c.Image.Width << " x " << c.Image.Height << " x " << c.Image.Channels << ": " << world.LogText();
  }
}

// Stands outside the fixture because it needs its own opening size.
TEST(SdlWindowOpen, AWindowTallerThanTheScreenOpensAtTheUsableHeightWithItsAspect) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Testing::TestWorld world;
  auto window = Engine::SdlWindow::Open("test", 1000, 20000);
  if (!window) GTEST_SKIP() << "no offscreen window: " << world.LogText();
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  EXPECT_LE(window->PixelHeight(), usable.h);
  EXPECT_LT(window->PixelHeight(), 20000);
  // The aspect asked for is 1000 / 20000 = 0.05. The tolerance is for the narrow width: at a
  // usable height of 768 it would be 38.4, and 38 / 768 is about 0.0495.
  EXPECT_NEAR(static_cast<float>(window->PixelWidth()) / static_cast<float>(window->PixelHeight()), 0.05f,
              0.01f);
}

}  // namespace
