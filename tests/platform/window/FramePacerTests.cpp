// The pace of a windowed run on made-up times: frames measure the real time between them, except
// while paused, and a pause (however long the system held the loop) never reaches the game's clock.

#include "platform/backend/sdl/FramePacer.h"

#include <gtest/gtest.h>

namespace {

using Engine::FramePacer;

TEST(FramePacer, APauseIsLeftOutOfTheClockEvenWhenTheLoopStoodStill) {
  FramePacer pacer(10.0);
  EXPECT_NEAR(pacer.NextFrame(10.016), 0.016, 1e-9);
  pacer.SetPaused(true, 10.02);
  EXPECT_DOUBLE_EQ(pacer.NextFrame(10.032), 0.0) << "frames go on while paused, 0 s long";
  EXPECT_DOUBLE_EQ(pacer.NextFrame(10.048), 0.0);
  pacer.SetPaused(true, 11.0);  // a second reason to pause changes nothing
  // The system held the loop for a minute (a phone in the background), then the pause ended.
  pacer.SetPaused(false, 70.0);
  EXPECT_FALSE(pacer.Paused());
  EXPECT_NEAR(pacer.NextFrame(70.01), 0.01, 1e-9) << "counted from the end of the pause";
  pacer.SetPaused(false, 80.0);  // not paused: the frame's start stays
  EXPECT_NEAR(pacer.NextFrame(70.03), 0.02, 1e-9);
  EXPECT_DOUBLE_EQ(pacer.NextFrame(70.02), 0.0) << "a clock that went back gives no negative frame";
}

TEST(FramePacer, SleepsTheRestOfTheTargetFrame) {
  struct Case {
    int TargetFps;
    double SinceLastFrame;
    double Sleep;
  };
  const Case cases[] = {
      {60, 0.006, 1.0 / 60 - 0.006},
      {30, 0.0, 1.0 / 30},
      {60, 0.020, 0.0},  // late: no sleep
      {0, 0.0, 0.0},     // as fast as the platform allows
      {-1, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    FramePacer pacer(5.0);
    EXPECT_NEAR(pacer.SleepBefore(c.TargetFps, 5.0 + c.SinceLastFrame), c.Sleep, 1e-9)
        << c.TargetFps << " fps, " << c.SinceLastFrame << " s after the last frame";
  }
  FramePacer paused(5.0);
  paused.SetPaused(true, 5.0);
  EXPECT_NEAR(paused.SleepBefore(60, 5.006), 1.0 / 60 - 0.006, 1e-9) << "paused frames keep the pace";
}

}  // namespace
