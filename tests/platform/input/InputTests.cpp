// Polled input: edges last one frame, touches go through their phases, and the primary pointer
// follows the first finger or else the mouse.

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "platform/input/Input.h"
#include "tests/support/TestWorld.h"

namespace {

using Engine::Input;
using Engine::TouchPhase;
using Engine::Vector2;

// Feeds raw mouse, finger and back-button events into Input and checks what a caller polling it
// would see. Events change the state at once, and the next frame boundary clears what belongs to
// one frame. Tests with a TestWorld leave that boundary to the loop's Step, while those with a
// bare Input call BeginFrame themselves, before the events of the new frame. One test listens to
// PointerSampled instead, which reports each accepted pointer event without any polling.
TEST(Input, MouseButtonEdgesLastOneFrameOfTheLoop) {
  Testing::TestWorld w;
  Input& input = w.World().GetInput();
  input.MouseButton(0, true, {10, 20});
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_TRUE(input.PointerWentDown());
  EXPECT_EQ(input.PointerPosition(), Vector2(10, 20));
  w.Step();  // the loop's input phase forgets the edges
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  // The edge is gone but the held state stays, because no release has been reported.
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_TRUE(input.PointerHeld());
  input.MouseButton(0, false, {30, 40});
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_TRUE(input.PointerWentUp());
  EXPECT_FALSE(input.PointerHeld());
  input.MouseButton(1, true, {30, 40});  // other buttons are not the pointer
  EXPECT_TRUE(input.GetMouseButtonDown(1));
  EXPECT_FALSE(input.PointerHeld());
  // Asking about a button that no event has mentioned is allowed and gives false.
  EXPECT_FALSE(input.GetMouseButton(7));
}

TEST(Input, TouchesGoThroughTheirPhasesAndLeaveAfterTheFrameTheyEnd) {
  Input input;
  struct Step {
    const char* Event;  // what happens to finger 3 this frame
    TouchPhase Phase;
    Vector2 Delta;
  };
  const Step steps[] = {
      {"down", TouchPhase::Began, {0, 0}},
      {"none", TouchPhase::Stationary, {0, 0}},
      {"move", TouchPhase::Moved, {5, 5}},
      {"up", TouchPhase::Ended, {5, 5}},
  };
  Vector2 position{100, 100};
  // The finger starts at (100, 100), stays there for two frames, moves to (105, 105) and is lifted
  // at (110, 110).
  for (const Step& step : steps) {
    input.BeginFrame();
    const std::string event = step.Event;
    if (event == "down") input.FingerDown(3, position);
    // The compound assignment moves the local position and passes the new value on, so the
    // position check below compares against the same point.
    if (event == "move") input.FingerMoved(3, position += step.Delta);
    if (event == "up") input.FingerUp(3, position += step.Delta);
    // Stops the test here if the touch is missing, since GetTouch(0) needs one. The count is still
    // 1 in the frame of the lift, so pollers can see Ended.
    ASSERT_EQ(input.TouchCount(), 1) << event;
    EXPECT_EQ(input.GetTouch(0).FingerId, 3) << event;
    EXPECT_EQ(input.GetTouch(0).Phase, step.Phase) << event;
    EXPECT_EQ(input.GetTouch(0).DeltaPosition, step.Delta) << event;
    EXPECT_EQ(input.GetTouch(0).Position, position) << event;
  }
  input.BeginFrame();
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST(Input, ThePrimaryPointerIsTheFirstFingerAndTheMouseWhenNoFingerIsDown) {
  Input input;
  input.FingerDown(1, {10, 10});
  input.FingerDown(2, {50, 50});  // a second finger does not take over
  input.MouseMoved({300, 300});   // nor does the mouse while a finger is down
  EXPECT_EQ(input.PointerPosition(), Vector2(10, 10));
  EXPECT_TRUE(input.PointerWentDown());
  // Starts a new frame, so the press of finger 1 no longer counts as an edge.
  input.BeginFrame();
  input.FingerUp(2, {50, 50});
  // Lifting the second finger is no release of the pointer, which still belongs to finger 1.
  EXPECT_FALSE(input.PointerWentUp());
  input.FingerMoved(1, {12, 14});
  EXPECT_EQ(input.PointerPosition(), Vector2(12, 14));
  input.FingerUp(1, {12, 14});
  EXPECT_TRUE(input.PointerWentUp());
  // Finger 1 ended in the last frame and is dropped here, which leaves the pointer to the mouse.
  input.BeginFrame();
  input.MouseMoved({200, 210});
  EXPECT_EQ(input.PointerPosition(), Vector2(200, 210));
}

TEST(Input, FingersBeyondTheLimitAreIgnored) {
  Input input;
  // The first MAX_TOUCHES ids fill the list and the last three find no room.
  for (int finger = 0; finger < Input::MAX_TOUCHES + 3; ++finger)
    input.FingerDown(finger, {1, 1});
  EXPECT_EQ(input.TouchCount(), Input::MAX_TOUCHES);
  input.FingerUp(Input::MAX_TOUCHES + 1, {1, 1});  // never tracked: nothing happens
  // The last tracked finger is still in its first phase, so the stray lift did not end someone
  // else's touch.
  EXPECT_EQ(input.GetTouch(Input::MAX_TOUCHES - 1).Phase, TouchPhase::Began);
}

TEST(Input, EverySampleTheStateTookInIsAnnouncedOnceInOrder) {
  Input input;
  std::vector<Engine::PointerSample> samples;
  // No BeginFrame follows in this test: samples are announced as events arrive, not gathered up at
  // a frame boundary.
  input.PointerSampled.Add([&](const Engine::PointerSample& s) { samples.push_back(s); });
  input.MouseMoved({1, 2});
  input.MouseButton(0, true, {3, 4});
  input.MouseButton(1, true, {3, 4});  // only the left button is the mouse pointer
  input.MouseButton(0, false, {5, 6});
  input.FingerMoved(4, {9, 9});  // a finger that is not down
  input.FingerDown(4, {10, 11});
  input.FingerMoved(4, {12, 13});
  input.FingerUp(4, {14, 15});
  input.FingerDown(5, {20, 21});
  // The third argument marks the touch as canceled, which listeners see as Canceled in place of
  // Ended.
  input.FingerUp(5, {22, 23}, true);
  const Engine::PointerSample expected[] = {
      {Input::MOUSE_POINTER, TouchPhase::Moved, {1, 2}},
      {Input::MOUSE_POINTER, TouchPhase::Began, {3, 4}},
      {Input::MOUSE_POINTER, TouchPhase::Ended, {5, 6}},
      {4, TouchPhase::Began, {10, 11}},
      {4, TouchPhase::Moved, {12, 13}},
      {4, TouchPhase::Ended, {14, 15}},
      {5, TouchPhase::Began, {20, 21}},
      {5, TouchPhase::Canceled, {22, 23}},
  };
  // Ten calls give eight samples, as the right button and the finger that was not down are left
  // out. A wrong count stops the test before the loop could index past the expected list.
  ASSERT_EQ(samples.size(), std::size(expected));
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(samples[i].PointerId, expected[i].PointerId) << i;
    EXPECT_EQ(samples[i].Phase, expected[i].Phase) << i;
    EXPECT_EQ(samples[i].Position, expected[i].Position) << i;
  }
}

TEST(Input, ABackPressLastsTheFrameOfTheLoopItCameIn) {
  Testing::TestWorld w;
  Input& input = w.World().GetInput();
  EXPECT_FALSE(input.BackPressed());
  input.PressBack();
  input.PressBack();  // two presses in one frame are still one "pressed this frame"
  EXPECT_TRUE(input.BackPressed());
  EXPECT_FALSE(input.PointerWentDown()) << "the back button is not a pointer";
  // The loop's step clears the press, so a handler that does not look during that frame misses it.
  w.Step();
  EXPECT_FALSE(input.BackPressed());
  EXPECT_FALSE(w.World().QuitRequested()) << "a back press with nothing to close does nothing";
}

}  // namespace
