#pragma once
// A tween manager of the test's own, driven with fixed steps, and a seeded random source for shakes.

#include <gtest/gtest.h>

#include "platform/services/Random.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace Engine::TweenTesting {

inline constexpr float FRAME = 1.0f / 60.0f;

class TweenFixture : public ::testing::Test {
 protected:
  TweenFixture() { tweens.SetRandomSource(&random); }

  // Advances game and unscaled time alike.
  void Step(float seconds) { tweens.Update(seconds, seconds); }
  void StepFrames(int frames, float frame = FRAME) {
    for (int i = 0; i < frames; ++i) {
      Step(frame);
    }
  }

  RandomSource random{12345};
  TweenManager tweens;
};

}  // namespace Engine::TweenTesting
