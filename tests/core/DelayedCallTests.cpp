// Delayed calls on the "Delay Manager" runner and the pooled waits they stand on.

#include <gtest/gtest.h>

#include "core/DelayManager.h"
#include "core/PooledWaits.h"
#include "platform/loop/Time.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/SceneManager.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TestWorld.h"

using namespace KelTemplateNamespace;

namespace {

class Waiter : public Engine::Component {
 public:
  int Done = 0;
  // Done rises only once the wait has resumed the routine. The routine uses this component
  // afterwards, so the component must outlive the wait.
  Engine::Routine WaitGameTime(float seconds) {
    co_await PooledWaits::Wait(seconds);
    ++Done;
  }
};

class DelayedCalls : public ::testing::Test {
 protected:
  Testing::TestWorld w;
};

}  // namespace

// A delay of zero does not mean "at once": the call is dropped. Three seconds is well past the
// one-second delay of the empty callback, so its due time is covered too.
TEST_F(DelayedCalls, ZeroAndNegativeDelaysNeverRunAndAMissingCallbackIsIgnored) {
  int calls = 0;
  DelayManager::WaitAndInvoke([&] { ++calls; }, 0);
  DelayManager::WaitAndInvoke([&] { ++calls; }, -1);
  DelayManager::WaitAndInvoke(nullptr, 1);
  w.StepSeconds(3);
  EXPECT_EQ(calls, 0);
}

TEST_F(DelayedCalls, RunsInALaterFrameNeverInsideTheCall) {
  int calls = 0;
  // The delay is shorter than a frame of 1/60 s, so the call is already due in the next frame.
  DelayManager::WaitAndInvoke([&] { ++calls; }, 0.01f);
  EXPECT_EQ(calls, 0);
  w.Step();
  EXPECT_EQ(calls, 1);
}

TEST_F(DelayedCalls, TimeScaleZeroStopsGameTimeCallsOnly) {
  int game = 0, real = 0;
  Engine::Time::SetTimeScale(0);
  DelayManager::WaitAndInvoke([&] { ++game; }, 1.0f);
  DelayManager::WaitAndInvoke([&] { ++real; }, 1.0f, true);
  w.StepSeconds(2);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  Engine::Time::SetTimeScale(1);
  // The game-time call had used none of its second while time stood still, so it needs the full
  // second now.
  w.StepSeconds(1.1);
  EXPECT_EQ(game, 1);
}

TEST_F(DelayedCalls, RepeatCountsAndTheArgumentIsCapturedAtTheCall) {
  std::vector<double> times;
  // The repeat count comes on top of the first run, so 2 gives three runs. A run falls on the
  // first frame at or past its due time and the next wait starts there, which is why the tolerance
  // grows with each run.
  DelayManager::WaitAndInvoke([&] { times.push_back(Engine::Time::GameTime()); }, 1.0f, false, 2);
  int sum = 0;
  int value = 5;
  DelayManager::WaitAndInvoke<int>([&](int v) { sum += v; }, value, 1.0f, false, 1);
  value = 100;
  w.StepSeconds(5);
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[0], 1.0, 0.02);
  EXPECT_NEAR(times[1], 2.0, 0.04);
  EXPECT_NEAR(times[2], 3.0, 0.06);
  // Two runs with the captured 5 give 10; reading the changed variable would give 200.
  EXPECT_EQ(sum, 10);
}

TEST_F(DelayedCalls, NegativeRepeatGoesOnWithoutEnd) {
  int calls = 0;
  DelayManager::WaitAndInvoke([&] { ++calls; }, 0.5f, false, -1);
  w.StepSeconds(10.1);
  // Without lateness 20 runs fit into 10.1 s. If each wait ran a whole frame over, a run would
  // take about 0.517 s and only 19 would fit.
  EXPECT_GE(calls, 19);
  EXPECT_LE(calls, 20);
}

TEST_F(DelayedCalls, AFailingCallbackIsLoggedAndEndsItsChain) {
  int calls = 0;
  DelayManager::WaitAndInvoke(
      [&] {
        ++calls;
        throw std::runtime_error("callback failed");
      },
      0.5f, false, 3);
  // With three repeats, four calls would fit into these 3 s, so a count of 1 shows that the
  // exception ended the chain.
  w.StepSeconds(3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Exception, "callback failed"));
}

TEST_F(DelayedCalls, DestroyingTheRunnerDropsPendingCallsAndTheNextCallMakesANewOne) {
  int calls = 0;
  DelayManager::WaitAndInvoke([&] { ++calls; }, 1.0f);
  // The reference reads as empty once its target is destroyed, so it can be tested later without
  // touching the old runner.
  Engine::Ref<DelayManager> first = &DelayManager::Runner();
  EXPECT_EQ(first->GetSceneObject().Name(), "Delay Manager");
  Engine::Object::Destroy(&first->GetSceneObject());
  w.StepSeconds(2);
  EXPECT_EQ(calls, 0);
  DelayManager::WaitAndInvoke([&] { ++calls; }, 1.0f);
  EXPECT_FALSE(first);
  EXPECT_FALSE(DelayManager::Runner().IsDestroyed());
  w.StepSeconds(1.1);
  // The one call comes from the new runner; the call pending on the old one stays lost.
  EXPECT_EQ(calls, 1);
}

TEST(DelayedCallAcrossScenes, ACallScheduledInOneSceneRunsAfterTheChange) {
  Testing::ContentFixture content;
  // Both entries use the same level file and differ only in name, which is enough to see that the
  // change took place.
  content.Write("build_list.json", R"({"scenes": [{"name": "A", "path": "scenes/Level_1.json"},
                                                 {"name": "B", "path": "scenes/Level_1.json"}]})");
  Testing::TestWorld w({.ContentDirectory = content.Directory()});
  w.World().Boot();
  int calls = 0;
  DelayManager::WaitAndInvoke([&] { ++calls; }, 1.0f);
  Engine::SceneManager::Current().LoadScene("B");
  w.Step();
  EXPECT_EQ(Engine::SceneManager::Current().ActiveScene().Name(), "B");
  w.StepSeconds(1.1);
  EXPECT_EQ(calls, 1);
}

TEST_F(DelayedCalls, FiveWaitsAtOnceGrowTheGameTimePoolToFive) {
  auto* waiter = Engine::SceneObject::Create("waiter")->AddComponent<Waiter>();
  EXPECT_EQ(PooledWaits::IdleGameTimeWaits(), PooledWaits::POOL_INITIAL_SIZE);
  for (int i = 0; i < 5; ++i)
    waiter->StartRoutine(waiter->WaitGameTime(0.5f));
  // No frame has run yet, so StartRoutine itself carries a routine to its first wait and takes
  // that wait from the pool. The realtime pool is separate and stays full.
  EXPECT_EQ(PooledWaits::IdleGameTimeWaits(), 0);
  EXPECT_EQ(PooledWaits::IdleRealtimeWaits(), PooledWaits::POOL_INITIAL_SIZE);
  w.StepSeconds(1);
  EXPECT_EQ(waiter->Done, 5);
  // Waits made because the pool was empty are kept on return, so it holds as many as were in use
  // at once.
  EXPECT_EQ(PooledWaits::IdleGameTimeWaits(), 5);
}

TEST_F(DelayedCalls, AWaitEndsInTheFirstFrameAtOrPastItsEndAndIsBackInThatFrame) {
  auto* waiter = Engine::SceneObject::Create("waiter")->AddComponent<Waiter>();
  // 6 frames of 1/60 s.
  waiter->StartRoutine(waiter->WaitGameTime(0.1f));
  // Read while the wait is out, so its return must raise the number by one.
  const int idle = PooledWaits::IdleGameTimeWaits();
  int frames = 0;
  // The limit of 20 frames turns a wait that does not end into a failed check instead of a hang.
  while (waiter->Done == 0 && frames < 20) {
    w.Step();
    ++frames;
  }
  EXPECT_GE(Engine::Time::GameTime(), 0.1f - 1e-6f);
  // Taking off the last delta gives the time of the frame before, which must still lie short of
  // the end. Rounding in the sum of frame times makes this a firmer check than a fixed frame
  // count.
  EXPECT_LT(Engine::Time::GameTime() - Engine::Time::DeltaTime(), 0.1f);
  EXPECT_EQ(PooledWaits::IdleGameTimeWaits(), idle + 1);
}
