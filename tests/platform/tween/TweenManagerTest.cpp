/*
 * Drives a TweenManager by hand with chosen time steps and follows tweens through their life:
 * created through Tweens, advanced by Update, looped, then completed or killed, with their records
 * reused later. A Probe often serves as the tweened value and counts completions, while Tween
 * handles tell whether a tween still lives. Creating a tween writes nothing, so a test has to step
 * the manager before it reads a value, and a further step sweeps ended tweens back into the pool.
 * The last two tests do without the fixture because they need no manager, or two.
 */
#include "platform/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "platform/loop/Routine.h"
#include "platform/loop/RoutineRunner.h"
#include "platform/math/Color.h"
#include "platform/object/Component.h"
#include "platform/object/SceneObject.h"
#include "platform/services/Log.h"
#include "platform/tween/Tweens.h"

namespace Engine {
namespace {

using TweenTesting::FRAME;
using TweenTesting::TweenFixture;

// A float that tweens read and write, with a count of completions.
struct Probe {
  float Value = 0;
  int Completions = 0;

  // The callbacks keep `this`, so a Probe must stay at its address for as long as its tween can
  // still run. Tests that need another completion callback set it on the returned handle; it takes
  // the place of this one, so they count the completion themselves.
  Tween To(float end, float duration) {
    return Tweens::To([this] { return Value; }, [this](float v) { Value = v; }, end, duration)
        .OnComplete([this] { ++Completions; });
  }
};

class TweenManagerTest : public TweenFixture {};

TEST_F(TweenManagerTest, AnimatesEveryValueTypeComponentwise) {
  Vector2 v2{0, 10};
  Vector3 v3{1, 2, 3};
  Color color{0, 0, 0, 1};
  Tweens::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, {10, 0}, 1.0f).SetEase(Ease::Linear);
  Tweens::To([&] { return v3; }, [&](Vector3 v) { v3 = v; }, {3, 2, 1}, 1.0f).SetEase(Ease::Linear);
  // The getter returns a const reference here, which To must accept just like a getter that
  // returns by value.
  Tweens::To([&]() -> const Color& { return color; }, [&](Color c) { color = c; }, Color(1, 0.5f, 0, 0), 1.0f)
      .SetEase(Ease::Linear);
  // A quarter of the way, each component moves on its own: v2.y falls from 10 to 7.5 while v2.x
  // rises to 2.5, and v3.y stays at 2 because its start and end agree.
  Step(0.25f);
  EXPECT_EQ(v2, Vector2(2.5f, 7.5f));
  EXPECT_EQ(v3, Vector3(1.5f, 2, 2.5f));
  EXPECT_EQ(color, Color(0.25f, 0.125f, 0, 0.75f));
  Step(0.75f);
  EXPECT_EQ(v2, Vector2(10, 0));
  EXPECT_EQ(v3, Vector3(3, 2, 1));
  EXPECT_EQ(color, Color(1, 0.5f, 0, 0));
}

TEST_F(TweenManagerTest, ReadsTheStartValueWhenTheDelayIsOver) {
  Probe p;
  p.To(10, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  Step(0.25f);
  p.Value = 5;  // changed by someone else while the tween waits
  // This step uses up the delay exactly, so the tween takes 5 as its start but has not moved yet.
  // Half a second later it is at 5 + (10 - 5) * 0.5 = 7.5; a start value read at creation would
  // have given 5.
  Step(0.25f);
  EXPECT_EQ(p.Value, 5.0f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(p.Value, 7.5f);
}

TEST_F(TweenManagerTest, TheRestOfTheFrameAfterTheDelayCounts) {
  Probe p;
  Tween t = p.To(1, 1.0f).SetEase(Ease::Linear).SetDelay(0.4f);
  Step(0.3f);
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_TRUE(t.IsActive());
  // 0.6 s have passed in total, of which 0.4 s are delay. The remaining 0.2 s must move the tween
  // in this same step, or delayed tweens would lag by part of a frame.
  Step(0.3f);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_FLOAT_EQ(p.Value, 0.2f);
}

TEST_F(TweenManagerTest, LoopsRestartYoyoOrIncrement) {
  struct Case {
    LoopType Type;
    float AtQuarter;     // 0.25 s into the first loop
    float AtSecondLoop;  // 0.25 s into the second loop
    float AtEnd;
  };
  const Case cases[] = {
      {LoopType::Restart, 0.25f, 0.25f, 1.0f},
      {LoopType::Yoyo, 0.25f, 0.75f, 0.0f},
      {LoopType::Incremental, 0.25f, 1.25f, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Type));
    Probe p;
    p.To(1, 1.0f).SetEase(Ease::Linear).SetLoops(2, c.Type);
    Step(0.25f);
    EXPECT_FLOAT_EQ(p.Value, c.AtQuarter);
    // One step crosses the loop border and lands 0.25 s into the second loop. Restart begins again
    // at 0.25, Yoyo is on its way back at 1 - 0.25 = 0.75, and Incremental adds to the first
    // loop's end, 1 + 0.25.
    Step(1.0f);
    EXPECT_FLOAT_EQ(p.Value, c.AtSecondLoop);
    EXPECT_EQ(p.Completions, 0);
    // The total is now 2.25 s against a length of 2 s, so the value has to stop at the end of the
    // last loop and not run past it.
    Step(1.0f);
    EXPECT_EQ(p.Value, c.AtEnd);
    EXPECT_EQ(p.Completions, 1);
  }
}

TEST_F(TweenManagerTest, YoyoRunsTheEaseBackwards) {
  Probe p;
  p.To(1, 1.0f).SetLoops(2, LoopType::Yoyo);  // out-quad
  Step(1.25f);
  // A quarter into the way back, the ease is read at 0.75, giving 1 - 0.25 * 0.25 = 0.9375. Easing
  // the return leg afresh would give 1 - 0.4375 = 0.5625 instead.
  EXPECT_FLOAT_EQ(p.Value, EvaluateEase(Ease::OutQuad, 0.75f));
}

TEST_F(TweenManagerTest, InfiniteLoopsNeverComplete) {
  Probe p;
  // A loop count of -1 means no end. The 600 frames below are 10 s, about a hundred loops.
  Tween t = p.To(1, 0.1f).SetLoops(-1, LoopType::Yoyo);
  StepFrames(600);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(p.Completions, 0);
  // Completing one ends its current loop.
  t.Complete();
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(p.Completions, 1);
}

TEST_F(TweenManagerTest, CompletionRunsOnceWhenTheLastLoopEnds) {
  Probe p;
  Tween t = p.To(1, 0.5f).SetLoops(3);
  int frames = 0;
  while (t.IsActive() && frames < 1000) {
    EXPECT_EQ(p.Completions, 0);
    // Three loops of 0.5 s take 1.5 s, which is 12 steps of 0.125 s. That step has an exact float
    // value, so the sum reaches the end without an extra frame.
    Step(0.125f);
    ++frames;
  }
  EXPECT_EQ(frames, 12);
  EXPECT_EQ(p.Completions, 1);
  EXPECT_EQ(p.Value, 1.0f);
  StepFrames(10);
  // The handle is stale by now, so neither completing nor killing through it may run the callback
  // again.
  t.Complete();
  t.Kill(true);
  EXPECT_EQ(p.Completions, 1);
}

TEST_F(TweenManagerTest, ZeroDurationEndsAtTheNextUpdate) {
  Probe p;
  p.To(3, 0);
  EXPECT_EQ(p.Value, 0.0f);
  // No time has to pass: an update of zero length is enough to finish the tween, but creating it
  // is not.
  tweens.Update(0, 0);
  EXPECT_EQ(p.Value, 3.0f);
  EXPECT_EQ(p.Completions, 1);
}

TEST_F(TweenManagerTest, KillsByTargetIdOrAllWithOrWithoutCompleting) {
  enum class KillBy { Target, Id, All };
  struct Case {
    KillBy By;
    bool Complete;
    int Killed;
    float First;      // the value of the tween with target and id, just after the kill
    int Completions;  // of that tween
    bool OtherRuns;   // the other tween keeps running
  };
  const Case cases[] = {
      {KillBy::Target, false, 1, 0.25f, 0, true}, {KillBy::Target, true, 1, 1.0f, 1, true},
      {KillBy::Id, false, 1, 0.25f, 0, true},     {KillBy::Id, true, 1, 1.0f, 1, true},
      {KillBy::All, false, 2, 0.25f, 0, false},   {KillBy::All, true, 2, 1.0f, 1, false},
  };
  // The addresses identify the targets, not the values, so two ints that are both 0 are still
  // different targets.
  const int targetA = 0, targetB = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.By)) + (c.Complete ? " completing" : ""));
    Probe a, b;
    a.To(1, 1.0f).SetEase(Ease::Linear).SetTarget(&targetA).SetId("Fade");
    Tween other = b.To(1, 1.0f).SetEase(Ease::Linear).SetTarget(&targetB);
    Step(0.25f);
    int killed = 0;
    switch (c.By) {
      case KillBy::Target:
        killed = Tweens::Kill(&targetA, c.Complete);
        break;
      case KillBy::Id:
        killed = Tweens::KillById("Fade", c.Complete);
        break;
      case KillBy::All:
        killed = Tweens::KillAll(c.Complete);
        break;
    }
    EXPECT_EQ(killed, c.Killed);
    EXPECT_FLOAT_EQ(a.Value, c.First);
    EXPECT_EQ(a.Completions, c.Completions);
    EXPECT_FALSE(Tweens::IsTweening(&targetA));
    EXPECT_EQ(other.IsActive(), c.OtherRuns);
    Step(0.25f);
    EXPECT_FLOAT_EQ(a.Value, c.First);  // a killed tween never writes again
    // The other tween reaches 0.5 if it was spared. If KillAll took it, it rests at its end when
    // completed and at 0.25 when not.
    EXPECT_FLOAT_EQ(b.Value, c.OtherRuns ? 0.5f : (c.Complete ? 1.0f : 0.25f));
    // Ends what is left before `a` and `b` go out of scope, since their tweens still point at
    // them. The zero step then sweeps the records, so the next case starts with no tweens.
    Tweens::KillAll();
    Step(0);
  }
}

TEST_F(TweenManagerTest, CompletingAYoyoEndsWhereItsLastLoopEnds) {
  // A refused button: out to 1.2 and back, completed early by a second tap.
  SceneObject button("button");
  Node& node = button.GetNode();
  int completions = 0;
  auto tap = [&] {
    // Must come before the new tween is made. Completing the old yoyo puts the scale back to 1, so
    // the next line multiplies 1 by 1.2; without completion each quick tap would start from an
    // enlarged scale and the button would keep growing.
    Tweens::Kill(&button, true);
    Tweens::DOScale(node, node.LocalScale() * 1.2f, 0.12f)
        .SetLoops(2, LoopType::Yoyo)
        .SetTarget(&button)
        .OnComplete([&] { ++completions; });
  };
  tap();
  StepFrames(3);
  EXPECT_GT(node.LocalScale().x, 1.0f);
  tap();
  EXPECT_EQ(completions, 1);
  StepFrames(30);
  EXPECT_EQ(node.LocalScale(), Vector3::One());
  EXPECT_EQ(completions, 2);
}

TEST_F(TweenManagerTest, IdsFromIntsAndNamesAreDistinct) {
  Probe byInt, byName;
  byInt.To(1, 1.0f).SetId(3);
  byName.To(1, 1.0f).SetId("3");
  EXPECT_TRUE(Tweens::IsTweeningId(3));
  EXPECT_TRUE(Tweens::IsTweeningId(std::string("3")));
  EXPECT_EQ(Tweens::KillById("3"), 1);
  EXPECT_TRUE(Tweens::IsTweeningId(3));
  EXPECT_FALSE(Tweens::IsTweeningId("3"));
  EXPECT_EQ(Tweens::KillById(TweenId()), 0);  // no id matches nothing
  // The int tween is still running and has no target, yet a null target must not match it.
  EXPECT_EQ(Tweens::Kill(static_cast<const void*>(nullptr)), 0);
}

TEST_F(TweenManagerTest, UnscaledTweensRunWhileTheTimeScaleIsZero) {
  Probe game, ui;
  game.To(1, 1.0f).SetEase(Ease::Linear);
  ui.To(1, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  tweens.Update(0, 0.5f);  // time scale 0: no game time passes
  EXPECT_EQ(game.Value, 0.0f);
  EXPECT_FLOAT_EQ(ui.Value, 0.5f);
  // The two arguments are game time and unscaled time. The game tween has had 0 + 0.25 s, while
  // the unscaled one has had 0.5 + 0.5 s and is finished.
  tweens.Update(0.25f, 0.5f);  // time scale 0.5
  EXPECT_FLOAT_EQ(game.Value, 0.25f);
  EXPECT_EQ(ui.Value, 1.0f);
  EXPECT_EQ(ui.Completions, 1);
}

TEST_F(TweenManagerTest, ADestroyedTargetEndsItsTweensQuietly) {
  SceneObject target("target");
  Probe p;
  Tween value = p.To(1, 1.0f).SetTarget(&target);
  // Counts into the same Probe as the first tween, so the check for zero completions covers both.
  Tween node = Tweens::DOLocalMove(target.GetNode(), {5, 0, 0}, 1.0f).OnComplete([&] { ++p.Completions; });
  Step(0.25f);
  const float valueBefore = p.Value;
  const Vector3 positionBefore = target.GetNode().LocalPosition();
  Object::Destroy(&target);
  // The count is 1 because the move was started on the node and not given the scene object as its
  // target.
  EXPECT_EQ(Tweens::Kill(&target, true), 1);  // ends, but cannot complete on a destroyed target
  Step(0.25f);
  EXPECT_FALSE(value.IsActive());
  EXPECT_FALSE(node.IsActive());
  EXPECT_EQ(p.Value, valueBefore);
  // Destroy does not free the object, which lives on this stack, so its node can still be read.
  EXPECT_EQ(target.GetNode().LocalPosition(), positionBefore);
  EXPECT_EQ(p.Completions, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenManagerTest, PoolIsReusedWithoutGrowingAfterWarmUp) {
  constexpr int COUNT = 300;  // more than the initial reserve
  // The vector is sized once and never grows, because the tweens hold pointers to its elements.
  std::vector<Probe> probes(COUNT);
  std::vector<Tween> first;
  int capacity = 0;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    for (Probe& p : probes) {
      Tween t = p.To(1, 0.1f);
      if (round == 0) first.push_back(t);
    }
    EXPECT_EQ(tweens.ActiveCount(), COUNT);
    StepFrames(10);  // all end
    EXPECT_EQ(tweens.ActiveCount(), 0);
    // Without this extra step the ended records would still be in use when the next round asks for
    // 300 more, and the pool could grow.
    Step(FRAME);  // and are swept
    if (round == 0) capacity = tweens.Capacity();
    EXPECT_EQ(tweens.Capacity(), capacity);
  }
  EXPECT_GE(capacity, COUNT);
  for (const Probe& p : probes) {
    EXPECT_EQ(p.Completions, 5);
  }
  // Handles from the first round point at reused slots and read as stale.
  for (Tween t : first) {
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenManagerTest, TweensCreatedDuringUpdateStartInTheNextOne) {
  Probe first, second;
  first.To(1, FRAME).OnComplete([&] {
    ++first.Completions;
    // Created while the manager is inside Update. It counts as active at once, but its value stays
    // 0 until the next step, so it does not receive time that passed before it existed.
    second.To(1, 1.0f).SetEase(Ease::Linear);
  });
  Step(FRAME);
  EXPECT_EQ(first.Completions, 1);
  EXPECT_EQ(second.Value, 0.0f);
  EXPECT_EQ(tweens.ActiveCount(), 1);
  Step(0.5f);
  EXPECT_FLOAT_EQ(second.Value, 0.5f);
}

TEST_F(TweenManagerTest, CallbacksMayKillAndCompleteOtherTweens) {
  Probe a, b, c;
  a.To(1, 0.1f).OnComplete([&] {
    ++a.Completions;
    // `a` is itself ending at this moment, so the call must not complete it a second time.
    Tweens::KillAll(true);  // completes b and c from inside the update
  });
  b.To(1, 1.0f);
  Tween ct;
  // The lambda has to capture `ct` by reference: the handle is assigned only after the lambda is
  // built, so a copy would still be empty.
  ct = c.To(1, 1.0f).OnComplete([&] {
    ++c.Completions;
    ct.Kill(true);  // nothing to do: c is already ending
  });
  StepFrames(10);
  EXPECT_EQ(a.Completions, 1);
  EXPECT_EQ(b.Completions, 1);
  EXPECT_EQ(c.Completions, 1);
  EXPECT_EQ(b.Value, 1.0f);
  EXPECT_FALSE(ct.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenManagerTest, AFailingCallbackIsLoggedAndPlayGoesOn) {
  std::vector<std::string> exceptions;
  const int listener = Log::AddListener([&](LogKind kind, std::string_view message) {
    if (kind == LogKind::Exception) exceptions.emplace_back(message);
  });
  Probe a, b;
  a.To(1, 0.1f).OnComplete([] { throw std::runtime_error("boom"); });
  // Created after the failing tween and due in the same frame, so it shows that the exception does
  // not cut the pass short.
  b.To(1, 0.1f);
  StepFrames(10);
  // The listener refers to the local `exceptions`, so it has to go before that does.
  Log::RemoveListener(listener);
  EXPECT_EQ(exceptions, std::vector<std::string>{"boom"});
  EXPECT_EQ(b.Completions, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenManagerTest, WaitQueryHoldsUntilTheTweenEnds) {
  Probe done, killed;
  Tween t1 = done.To(1, 0.1f);
  Tween t2 = killed.To(1, 0.1f);
  const WaitQuery q1 = t1.AsWaitQuery(), q2 = t2.AsWaitQuery();
  // True means keep waiting. The query turns false after a kill as well as after completion, so a
  // waiting routine is not left hanging.
  EXPECT_TRUE(q1.Query(q1.Context, q1.Data));
  EXPECT_TRUE(q2.Query(q2.Context, q2.Data));
  t2.Kill();
  EXPECT_FALSE(q2.Query(q2.Context, q2.Data));
  Step(0.05f);
  EXPECT_TRUE(q1.Query(q1.Context, q1.Data));
  Step(0.05f);
  EXPECT_FALSE(q1.Query(q1.Context, q1.Data));
  // An empty handle has nothing to wait for, so its query says so at once, even with a null
  // context.
  EXPECT_FALSE(Tween().AsWaitQuery().Query(nullptr, Tween().AsWaitQuery().Data));
}

// The tween is taken by value so that the coroutine keeps its own handle while suspended.
// `resumed` is only a reference and must outlive the routine.
Routine WaitForTween(Tween tween, int& resumed) {
  co_await tween;
  ++resumed;
}

TEST_F(TweenManagerTest, ARoutineResumesInTheFrameAfterItsTweenEnds) {
  SceneObject holder("holder");
  Component& owner = *holder.AttachComponent(std::make_unique<Component>(), false);
  RoutineRunner runner;
  Probe p;
  int resumed = 0;
  runner.Start(owner, WaitForTween(p.To(1, 0.1f), resumed), 0);
  // The loop's order: timed sequences, then tweens.
  for (uint64_t frame = 1; frame <= 3; ++frame) {
    // The tween ends in the step of frame 2, after that frame's routines have run, so the routine
    // sees it only in frame 3.
    runner.Run(frame);
    EXPECT_EQ(resumed, frame == 3 ? 1 : 0) << "frame " << frame;
    Step(0.05f);
  }
  EXPECT_EQ(p.Completions, 1);
}

TEST(TweenFacadeTest, IsInertWithoutAManager) {
  // The rest holds only with no manager alive, so the test stops here if one is.
  ASSERT_EQ(TweenManager::Find(), nullptr);
  float value = 0;
  Tween t = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(Tweens::KillAll(), 0);
  EXPECT_FALSE(Tweens::IsTweening(&value));
}

TEST(TweenManagerCurrentTest, TheLatestLiveManagerIsCurrent) {
  auto outer = std::make_unique<TweenManager>();
  auto inner = std::make_unique<TweenManager>();
  EXPECT_EQ(&TweenManager::Current(), inner.get());
  // `inner` stays current, and once it goes too, Find must return null and not the manager
  // destroyed here.
  outer.reset();  // out of order: the chain skips it
  EXPECT_EQ(&TweenManager::Current(), inner.get());
  inner.reset();
  EXPECT_EQ(TweenManager::Find(), nullptr);
}

}  // namespace
}  // namespace Engine
