/*
 * Compares each ease with known values at the start, middle and end, and checks that the In and
 * Out forms mirror each other. It then runs real tweens, moving time by hand through the fixture's
 * Step, to see that a tween applies its ease to the value it writes. The first part calls
 * EvaluateEase directly and needs no fixture.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include "TweenTestSupport.h"
#include "platform/math/Curve.h"

namespace Engine {
namespace {

using TweenTesting::TweenFixture;

TEST(EaseTest, HitsTheEndsAndTheKnownMidpoint) {
  struct Case {
    Engine::Ease Ease;
    float Half;  // the value at t = 0.5, from the closed forms
  };
  const Case cases[] = {
      {Ease::Linear, 0.5f},        {Ease::InSine, 0.29289322f},   {Ease::OutSine, 0.70710678f},
      {Ease::InOutSine, 0.5f},     {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},     {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
      {Ease::InOutCubic, 0.5f},    {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
      {Ease::InOutQuart, 0.5f},    {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
      {Ease::InOutExpo, 0.5f},     {Ease::InBack, -0.0876975f},  // dips below 0
      {Ease::OutBack, 1.0876975f},                               // overshoots 1
      {Ease::InOutBack, 0.5f},     {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
      {Ease::InOutElastic, 0.5f},  {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
      {Ease::InOutBounce, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EaseName(c.Ease));
    // The ends are compared exactly, since a finished tween has to land on its target without a
    // rounding error.
    EXPECT_EQ(EvaluateEase(c.Ease, 0.0f), 0.0f);
    EXPECT_EQ(EvaluateEase(c.Ease, 1.0f), 1.0f);
    EXPECT_NEAR(EvaluateEase(c.Ease, 0.5f), c.Half, 1e-5f);
    // Outside [0, 1] the progress is clamped.
    EXPECT_EQ(EvaluateEase(c.Ease, -0.5f), 0.0f);
    EXPECT_EQ(EvaluateEase(c.Ease, 1.5f), 1.0f);
  }
}

TEST(EaseTest, InAndOutMirrorEachOther) {
  const std::pair<Ease, Ease> pairs[] = {
      {Ease::InSine, Ease::OutSine},       {Ease::InQuad, Ease::OutQuad},     {Ease::InCubic, Ease::OutCubic},
      {Ease::InQuart, Ease::OutQuart},     {Ease::InExpo, Ease::OutExpo},     {Ease::InBack, Ease::OutBack},
      {Ease::InElastic, Ease::OutElastic}, {Ease::InBounce, Ease::OutBounce},
  };
  for (const auto& [in, out] : pairs) {
    SCOPED_TRACE(EaseName(in));
    // Samples run from 0.05 to about 0.95, clear of the ends that the test above covers. For quad
    // at 0.25, In gives 0.0625 and Out at 0.75 gives 0.9375, which add up to 1.
    for (float t = 0.05f; t < 1.0f; t += 0.1f) {
      EXPECT_NEAR(EvaluateEase(in, t), 1.0f - EvaluateEase(out, 1.0f - t), 1e-5f) << "t " << t;
    }
  }
}

class TweenEaseTest : public TweenFixture {};

TEST_F(TweenEaseTest, DefaultEaseIsOutQuad) {
  float value = 0;
  // No SetEase here, so the default applies: half way, 1 - 0.5 * 0.5 = 0.75.
  Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenEaseTest, CurveEaseIsEvaluatedOnTheLoopProgress) {
  float value = 0;
  // The middle key lies exactly at half the duration, so the first check reads a key and does not
  // depend on how the curve blends between keys.
  const Curve curve({{0, 0, 0, 0}, {0.5f, 0.2f, 0, 0}, {1, 1, 0, 0}});
  Tweens::To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 2.0f).SetEase(curve);
  // One of two seconds is progress 0.5, where the curve gives 0.2 of the way from 0 to 10.
  Step(1.0f);
  EXPECT_FLOAT_EQ(value, 2.0f);  // the curve reads 0.2 half way
  Step(1.0f);
  EXPECT_FLOAT_EQ(value, 10.0f);
}

}  // namespace
}  // namespace Engine
