// A running tween's settings and callbacks: the manager steps most tweens on a short path that
// reads only their hot part, so changes made after the first step, records reused from the pool
// and callbacks that reshape the pool mid-pass must all reach that path.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "platform/math/Curve.h"
#include "platform/object/SceneObject.h"
#include "platform/services/Log.h"
#include "platform/tween/Tweens.h"

namespace Engine {
namespace {

using TweenTesting::TweenFixture;

class RunningTweenTest : public TweenFixture {
 protected:
  // A linear tween of `value` from 0 to 10 over a second.
  Tween Run() {
    return Tweens::To([this] { return value; }, [this](float v) { value = v; }, 10.0f, 1.0f)
        .SetEase(Ease::Linear);
  }

  float value = 0;
};

TEST_F(RunningTweenTest, SettingsChangedAfterTheFirstStepTakeEffectAtTheNext) {
  struct Case {
    const char* Name;
    std::function<void(Tween, SceneObject&)> Change;
    float Expected;  // after 0.25 s, then 0.12 s of game time (0.24 s unscaled)
    bool Active;
  };
  const Case cases[] = {
      {"unchanged", [](Tween, SceneObject&) {}, 3.7f, true},
      {"ease", [](Tween t, SceneObject&) { t.SetEase(Ease::InQuad); }, 10 * 0.37f * 0.37f, true},
      {"curve", [](Tween t, SceneObject&) { t.SetEase(Curve::Constant(0.8f)); }, 8, true},
      {"curve, then an ease again",
       [](Tween t, SceneObject&) { t.SetEase(Curve::Constant(0.8f)).SetEase(Ease::Linear); }, 3.7f, true},
      {"snapping", [](Tween t, SceneObject&) { t.SetSnapping(true); }, 4, true},
      {"unscaled", [](Tween t, SceneObject&) { t.SetUpdate(true); }, 4.9f, true},
      {"incremental loops", [](Tween t, SceneObject&) { t.SetLoops(3, LoopType::Incremental); }, 3.7f, true},
      {"a target that is then destroyed",
       [](Tween t, SceneObject& target) {
         t.SetTarget(&target);
         Object::Destroy(&target);
       },
       2.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    value = 0;
    SceneObject target("target");
    Tween t = Run();
    Step(0.25f);
    ASSERT_FLOAT_EQ(value, 2.5f);
    c.Change(t, target);
    tweens.Update(0.12f, 0.24f);
    EXPECT_NEAR(value, c.Expected, 1e-5f);
    EXPECT_EQ(t.IsActive(), c.Active);
    tweens.KillAll();
    Step(0);  // sweep
  }
}

TEST_F(RunningTweenTest, ARecycledRecordForgetsTheLastTweensSettings) {
  SceneObject target("target");
  float other = 0;
  Tween first = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 10.0f, 0.5f)
                    .SetEase(Curve::Constant(0.3f))
                    .SetDelay(0.1f)
                    .SetLoops(2, LoopType::Yoyo)
                    .SetUpdate(true)
                    .SetSnapping(true)
                    .SetTarget(&target)
                    .SetId("first");
  Step(0.2f);
  first.Kill();
  Step(0);  // sweep: the record goes back to the pool

  Tween second = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0f);
  ASSERT_EQ(second.Index(), first.Index());
  EXPECT_FALSE(Tweens::IsTweening(&target));
  EXPECT_FALSE(Tweens::IsTweeningId("first"));
  Object::Destroy(&target);
  tweens.Update(0.5f, 1.0f);  // game time, no delay, out-quad, no snapping: 0.75 of the way
  EXPECT_FLOAT_EQ(value, 7.5f);
  tweens.Update(0.5f, 1.0f);
  EXPECT_EQ(value, 10.0f);
  EXPECT_FALSE(second.IsActive());  // one loop
}

TEST_F(RunningTweenTest, ASetterMayGrowThePoolWhileTheTweensAreStepped) {
  const int capacity = tweens.Capacity();
  std::vector<float> spawned(static_cast<size_t>(capacity) * 2);
  float grown = 0;
  Tween grower =
      Tweens::To(
          [&] { return grown; },
          [&](float v) {
            if (grown == 0) {
              for (float& s : spawned) {
                Tweens::To([&s] { return s; }, [&s](float x) { s = x; }, 1.0f, 1.0f).SetEase(Ease::Linear);
              }
            }
            grown = v;
          },
          10.0f, 1.0f)
          .SetEase(Ease::Linear);
  Run();  // stepped after the grower, in the same pass
  Step(0.25f);
  ASSERT_GT(tweens.Capacity(), capacity);
  EXPECT_FLOAT_EQ(value, 2.5f);
  Step(0.25f);
  EXPECT_FLOAT_EQ(grown, 5.0f);
  EXPECT_FLOAT_EQ(value, 5.0f);
  for (float s : spawned) {
    EXPECT_FLOAT_EQ(s, 0.25f);  // created during the first pass, stepped from the second
  }
  EXPECT_TRUE(grower.IsActive());
}

TEST_F(RunningTweenTest, AThrowingSetterEndsOnlyItsTween) {
  std::vector<std::string> exceptions;
  const int listener = Log::AddListener([&](LogKind kind, std::string_view message) {
    if (kind == LogKind::Exception) exceptions.emplace_back(message);
  });
  float failing = 0;
  int writes = 0;
  Tween bad = Tweens::To([&] { return failing; },
                         [&](float v) {
                           if (++writes == 2) throw std::runtime_error("setter failed");
                           failing = v;
                         },
                         10.0f, 1.0f);
  Tween good = Run();
  Step(0.25f);
  Step(0.25f);  // the running step throws
  Step(0.25f);
  Log::RemoveListener(listener);
  EXPECT_EQ(exceptions, std::vector<std::string>{"setter failed"});
  EXPECT_FALSE(bad.IsActive());
  EXPECT_EQ(writes, 2);
  EXPECT_TRUE(good.IsActive());
  EXPECT_FLOAT_EQ(value, 7.5f);
}

}  // namespace
}  // namespace Engine
