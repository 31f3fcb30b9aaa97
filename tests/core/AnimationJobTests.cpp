// Animation jobs: per-class pooled systems driven by the module in unscaled time.

#include <gtest/gtest.h>

#include "core/AnimationModule.h"
#include "core/AnimationSystem.h"
#include "core/KelTemplate.h"
#include "core/TemplateRegistration.h"
#include "platform/loop/Time.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/SceneManager.h"
#include "tests/core/CoreWorld.h"

using namespace KelTemplateNamespace;

namespace {

// Something a job animates: a value on a scene object.
class Dial : public Engine::Component {
 public:
  float Value = 0;
};

// Moves a dial's value to a target at one unit per second.
class DialJob : public IAnimationJob {
 public:
  // A pooled job may carry a callback from earlier use. Leaving out onStep overwrites it with an
  // empty one, so Initialize must run after each NewAnimation.
  void Initialize(Dial* dial, float target, std::function<void()> onStep = nullptr) {
    _dial = dial;
    _target = target;
    _onStep = std::move(onStep);
  }
  // Returning true keeps the job running and false ends it. Steps goes up before the dial is
  // checked, so it counts calls, not movement.
  bool Execute(float deltaTime) override {
    ++Steps;
    // The callback is moved out before it is called, so it runs on the first step only and the
    // member is already empty while it runs.
    if (_onStep) std::exchange(_onStep, nullptr)();
    Dial* d = _dial.Get();
    if (!d) return false;
    // The clamp lets one huge delta land exactly on the target, which is how a completing stop
    // jumps to the end. It also pulls a value down: with target 5 and value 7 the result is 5 and
    // the job ends.
    d->Value = std::min(_target, d->Value + deltaTime);
    return d->Value < _target;
  }
  bool CheckAnimatedObject(const void* o) const override { return o == _dial.Get(); }
  bool IsValid() const override { return static_cast<bool>(_dial); }
  // Only the dial is released. Steps survives pooling, so tests can still read the count of a job
  // that has ended, and a reused job counts on from its old number.
  void Clear() override { _dial.Reset(); }

  int Steps = 0;

 private:
  Engine::Ref<Dial> _dial;
  float _target = 0;
  std::function<void()> _onStep;
};

// A second job class, to see systems created on demand.
class OtherJob : public DialJob {};

// Counts its steps; stops another dial's jobs of its class from inside its own step.
class MeddlingJob : public IAnimationJob {
 public:
  void Initialize(Dial* dial, Dial* victim) {
    _dial = dial;
    _victim = victim;
  }
  // Finishing calls are counted apart from ordinary steps, and the job ends by itself on its third
  // ordinary step. The stop request goes out on both kinds of call, so it can reach the system in
  // the middle of a frame pass or of a level close.
  bool Execute(float deltaTime) override {
    if (deltaTime == FINISH_NOW) {
      ++Finishes;
    } else {
      ++Steps;
    }
    if (Dial* v = _victim.Get()) AnimationSystem<MeddlingJob>::StopAnimation(v, true);
    return deltaTime != FINISH_NOW && Steps < 3;
  }
  bool CheckAnimatedObject(const void* o) const override { return o == _dial.Get(); }
  bool IsValid() const override { return static_cast<bool>(_dial); }
  void Clear() override { _dial.Reset(), _victim.Reset(); }

  int Steps = 0;
  int Finishes = 0;

 private:
  Engine::Ref<Dial> _dial;
  Engine::Ref<Dial> _victim;
};

// Every test gets its own core world. Expected pool counts rest on the DialJob and MeddlingJob
// systems not existing yet when a test starts.
class AnimationJobs : public ::testing::Test {
 protected:
  Dial* MakeDial(const std::string& name = "dial") {
    return Engine::SceneObject::Create(name)->AddComponent<Dial>();
  }
  // Leaves the dial with one job of this class. Tests that want two jobs on one dial call
  // NewAnimation directly, because a second Start would stop the first job.
  DialJob* Start(Dial* d, float target) {
    // In a test's first Start no system exists yet, so this stop must do nothing rather than fail.
    AnimationSystem<DialJob>::StopAnimation(d, false);
    DialJob* job = AnimationSystem<DialJob>::NewAnimation();
    job->Initialize(d, target);
    return job;
  }
  CoreTesting::CoreWorld w;
};

}  // namespace

TEST_F(AnimationJobs, FirstJobCreatesASystemOfFourAndJobsRunInUnscaledTime) {
  Dial* d = MakeDial();
  Start(d, 10);
  auto* system = AnimationSystem<DialJob>::Instance();
  ASSERT_NE(system, nullptr);
  // The new system starts with four jobs; one is handed out and three stay idle.
  EXPECT_EQ(system->RunningCount(), 1);
  EXPECT_EQ(system->PooledCount(), 3);
  Engine::Time::SetTimeScale(0);
  // 30 frames of 1/60 s at one unit per second give 0.5.
  w.Step(30);
  EXPECT_NEAR(d->Value, 0.5f, 1e-3f) << "time scale 0 does not stop jobs";
}

TEST_F(AnimationJobs, AFrameWithoutUnscaledTimeAdvancesNothing) {
  Dial* d = MakeDial();
  DialJob* job = Start(d, 10);
  w.World().Frame(0);
  // Checking Steps rather than Value matters: a call with a zero delta would leave the dial still
  // but would raise the count.
  EXPECT_EQ(job->Steps, 0);
  w.World().Frame(-1);
  EXPECT_EQ(job->Steps, 0);
}

TEST_F(AnimationJobs, AJobCreatedInsideAJobIsFirstAdvancedNextFrameEvenInANewSystem) {
  Dial* d = MakeDial();
  DialJob* inner = nullptr;
  OtherJob* other = nullptr;
  DialJob* outer = AnimationSystem<DialJob>::NewAnimation();
  // The callback runs inside outer's first step, so one job joins the list being walked and the
  // other brings a whole new system into the module's pass.
  outer->Initialize(d, 10, [&] {
    inner = AnimationSystem<DialJob>::NewAnimation();
    inner->Initialize(MakeDial("inner"), 10);
    other = AnimationSystem<OtherJob>::NewAnimation();
    other->Initialize(MakeDial("other"), 10);
  });
  w.Step();
  ASSERT_NE(inner, nullptr);
  // Both jobs were initialized during this frame and could have been stepped. Zero shows that
  // neither the running pass nor the new system picked them up early.
  EXPECT_EQ(inner->Steps, 0);
  EXPECT_EQ(other->Steps, 0);
  w.Step();
  EXPECT_EQ(inner->Steps, 1);
  EXPECT_EQ(other->Steps, 1);
}

TEST_F(AnimationJobs, StopWithAndWithoutCompletion) {
  Dial* a = MakeDial("a");
  Dial* b = MakeDial("b");
  Start(a, 10);
  Start(b, 10);
  // Two jobs on one target: both go.
  AnimationSystem<DialJob>::NewAnimation()->Initialize(a, 10);
  w.Step(30);
  const float reached = a->Value;
  // If one of the two jobs on this dial stayed behind, the next step would move the value and the
  // equality would fail.
  AnimationSystem<DialJob>::StopAnimation(a, false);
  w.Step();
  EXPECT_EQ(a->Value, reached) << "left where it was";
  // Completion happens inside the call: the value is checked with no frame in between.
  AnimationSystem<DialJob>::StopAnimation(b, true);
  EXPECT_EQ(b->Value, 10.0f) << "jumped to the end";
  EXPECT_EQ(AnimationSystem<DialJob>::Instance()->RunningCount(), 0);
  // Three of the four jobs had been handed out, and stopping returns them without making new ones.
  EXPECT_EQ(AnimationSystem<DialJob>::Instance()->PooledCount(), 4);
}

TEST_F(AnimationJobs, AJobThatEndsAtOnceLeavesAndTheSwappedInJobIsNotAdvancedTwice) {
  Dial* done = MakeDial("done");
  Dial* running = MakeDial("running");
  DialJob* keep = Start(running, 10);
  // The value starts at 0, so the first step gives min(0, 1/60) = 0, and 0 < 0 is false.
  Start(done, 0);  // last in the list, finishes on its first step
  w.Step();
  EXPECT_EQ(AnimationSystem<DialJob>::Instance()->RunningCount(), 1);
  EXPECT_EQ(keep->Steps, 1);
}

TEST_F(AnimationJobs, SceneChangePoolsJobsOfDestroyedTargetsAndKeepsSurvivors) {
  Dial* gone = MakeDial("gone");
  Dial* kept = MakeDial("kept");
  // Only this object outlives the scene change, so the two jobs differ in nothing but whether
  // their target still exists.
  kept->GetSceneObject().KeepAcrossScenes();
  DialJob* goneJob = Start(gone, 10);
  Start(kept, 10);
  w.Step(30);
  const float keptBefore = kept->Value;
  Engine::SceneManager::Current().LoadScene(0);
  w.Step();
  EXPECT_EQ(AnimationSystem<DialJob>::Instance()->RunningCount(), 1);
  // Steps would read 31 if the job had been completed. A job whose target is gone is pooled
  // without a last call to Execute.
  EXPECT_EQ(goneJob->Steps, 30) << "its finishing step did not run";
  EXPECT_GT(kept->Value, keptBefore) << "the survivor goes on";
}

TEST_F(AnimationJobs, LevelCloseFinishesEveryValidJobAndPoolsAll) {
  Dial* a = MakeDial("a");
  Dial* b = MakeDial("b");
  Start(a, 5);
  Start(b, 7);
  w.Step(10);
  // Ten frames bring both dials to about 0.17, so only a completing step inside this call can
  // explain the exact 5 and 7 below.
  KelBehaviour::TriggerLevelClosed();
  EXPECT_EQ(a->Value, 5.0f);
  EXPECT_EQ(b->Value, 7.0f);
  EXPECT_EQ(AnimationSystem<DialJob>::Instance()->RunningCount(), 0);
  EXPECT_EQ(AnimationSystem<DialJob>::Instance()->PooledCount(), 4);
}

TEST_F(AnimationJobs, InitializeTopsUpButNeverShrinksAndNegativeMeansZero) {
  // The zero also relies on no idle OtherJob being left over from another test.
  AnimationSystem<OtherJob>::Initialize(-3, 2.0f);
  EXPECT_EQ(AnimationSystem<OtherJob>::Instance()->PooledCount(), 0);
  AnimationSystem<OtherJob>::Initialize(6);
  EXPECT_EQ(AnimationSystem<OtherJob>::Instance()->PooledCount(), 6);
  // The smaller size is ignored, but the speed given with it still takes effect.
  AnimationSystem<OtherJob>::Initialize(2, 3.0f);
  EXPECT_EQ(AnimationSystem<OtherJob>::Instance()->PooledCount(), 6);
  EXPECT_EQ(AnimationSystem<OtherJob>::Instance()->AnimationSpeed(), 3.0f);
}

TEST_F(AnimationJobs, KillForgetsTheSystemAndTheNextJobMakesAFreshOne) {
  Dial* d = MakeDial();
  DialJob* job = Start(d, 10);
  // Read after Start, so the DialJob system is already included and Kill must lower the count by
  // exactly one.
  const int systems = KelTemplate::Animation()->SystemCount();
  AnimationSystem<DialJob>::Kill();
  EXPECT_EQ(AnimationSystem<DialJob>::Instance(), nullptr);
  EXPECT_EQ(KelTemplate::Animation()->SystemCount(), systems - 1);
  w.Step();
  EXPECT_EQ(job->Steps, 0) << "no longer advanced";
  Start(d, 10);
  // A fresh system again holds four jobs, with one in use.
  EXPECT_EQ(AnimationSystem<DialJob>::Instance()->PooledCount(), 3);
}

TEST_F(AnimationJobs, AJobThatStopsASiblingDuringAPassAdvancesEveryJobAtMostOnce) {
  Dial* a = MakeDial("a");
  Dial* b = MakeDial("b");
  Dial* c = MakeDial("c");
  MeddlingJob* ja = AnimationSystem<MeddlingJob>::NewAnimation();
  MeddlingJob* jb = AnimationSystem<MeddlingJob>::NewAnimation();
  MeddlingJob* jc = AnimationSystem<MeddlingJob>::NewAnimation();
  ja->Initialize(a, nullptr);
  jb->Initialize(b, nullptr);
  jc->Initialize(c, a);  // advanced first (last in the list), it stops a's job with completion
  // The list is a, b, c and c is stepped first. Stopping a's job changes the list during the walk,
  // and a job moved into the gap could be stepped twice or missed, so the counts for b and c must
  // both be exactly 1.
  w.Step();
  EXPECT_EQ(jc->Steps, 1);
  EXPECT_EQ(jb->Steps, 1);
  EXPECT_EQ(ja->Steps, 0) << "stopped before its turn, never advanced";
  EXPECT_EQ(ja->Finishes, 1);
  EXPECT_EQ(AnimationSystem<MeddlingJob>::Instance()->RunningCount(), 2);
  // Two of these five frames bring both counts to 3. The jobs then leave, and the remaining frames
  // must not raise the counts.
  w.Step(5);
  EXPECT_EQ(jb->Steps, 3);
  EXPECT_EQ(jc->Steps, 3);
  EXPECT_EQ(AnimationSystem<MeddlingJob>::Instance()->RunningCount(), 0);
}

TEST_F(AnimationJobs, AFinishingStepThatStopsAJobAtLevelCloseFinishesEachOnceAndPoolsAll) {
  Dial* a = MakeDial("a");
  Dial* b = MakeDial("b");
  MeddlingJob* ja = AnimationSystem<MeddlingJob>::NewAnimation();
  MeddlingJob* jb = AnimationSystem<MeddlingJob>::NewAnimation();
  ja->Initialize(a, nullptr);
  jb->Initialize(b, a);
  // b's job finishes first and stops a's job with completion from inside that step. The close loop
  // must then not finish a's job again.
  KelBehaviour::TriggerLevelClosed();
  EXPECT_EQ(ja->Finishes, 1);
  EXPECT_EQ(jb->Finishes, 1);
  EXPECT_EQ(AnimationSystem<MeddlingJob>::Instance()->RunningCount(), 0);
  // Six is more than the four jobs a system starts with, so this empties the pool and then makes
  // it grow.
  for (int i = 0; i < 6; ++i)
    EXPECT_NE(AnimationSystem<MeddlingJob>::NewAnimation(), nullptr);
}

TEST_F(AnimationJobs, LevelCloseFinishesAndPoolsFromTheLastJobToTheFirst) {
  // Two jobs on one dial: the one started first finishes last, so its end state is the one that stays.
  Dial* d = MakeDial();
  DialJob* first = AnimationSystem<DialJob>::NewAnimation();
  first->Initialize(d, 5);
  DialJob* second = AnimationSystem<DialJob>::NewAnimation();
  second->Initialize(d, 7);
  w.Step();
  KelBehaviour::TriggerLevelClosed();
  // The close sets the dial to 7 through the second job, then the first job clamps it: min(5, 7 +
  // delta) = 5.
  EXPECT_EQ(d->Value, 5.0f);
  EXPECT_EQ(AnimationSystem<DialJob>::NewAnimation(), first) << "pooled last, so handed out first";
  EXPECT_EQ(AnimationSystem<DialJob>::NewAnimation(), second);
}

TEST_F(AnimationJobs, AJobThatEndsInAPassIsPooledAtOnceAndReusedLaterInThatPass) {
  Dial* d = MakeDial();
  DialJob* reused = nullptr;
  DialJob* starter = AnimationSystem<DialJob>::NewAnimation();
  DialJob* ending = AnimationSystem<DialJob>::NewAnimation();
  // Two of the four jobs are out, so this is 2. The ended job returns and is taken again in the
  // same pass, which leaves 2.
  const int pooled = AnimationSystem<DialJob>::Instance()->PooledCount();
  starter->Initialize(d, 10, [&] {
    reused = AnimationSystem<DialJob>::NewAnimation();
    reused->Initialize(MakeDial("late"), 10);
  });
  ending->Initialize(d, 0);  // last in the list: it ends first in the pass, before the starter's step
  w.Step();
  EXPECT_EQ(reused, ending);
  EXPECT_EQ(AnimationSystem<DialJob>::Instance()->PooledCount(), pooled);
  EXPECT_EQ(ending->Steps, 1) << "the reused job waits for the next pass";
  EXPECT_EQ(starter->Steps, 1);
  w.Step();
  // The count includes the step from the job's earlier use: 1 before pooling and 1 after.
  EXPECT_EQ(ending->Steps, 2);
  EXPECT_EQ(starter->Steps, 2);
  EXPECT_EQ(AnimationSystem<DialJob>::Instance()->RunningCount(), 2);
}

TEST(AnimationJobsBeforeTheModule, ASystemMadeBeforeTheModuleIsPublishedRunsOnceItIs) {
  // Content is declared before the world so that its directory exists while the world uses it.
  Testing::ContentFixture content;
  content.WriteResource("KelTemplate", CoreTesting::ROOT_ONLY_TEMPLATE);
  Testing::TestWorld w({.ContentDirectory = content.Directory()});
  ASSERT_EQ(KelTemplate::Animation(), nullptr);
  Dial* d = Engine::SceneObject::Create("dial")->AddComponent<Dial>();
  d->GetSceneObject().KeepAcrossScenes();
  // The system is created while there is no module to drive it. It has to be kept somewhere the
  // module can find it later, and creating it logs nothing.
  AnimationSystem<DialJob>::NewAnimation()->Initialize(d, 10);
  EXPECT_TRUE(w.Logs().empty()) << w.LogText();
  w.Step();
  EXPECT_EQ(d->Value, 0.0f) << "no module, nothing advances";

  // The types must be registered first, because Initialize builds the root from the stored
  // template, which names its component by type.
  RegisterCoreTypes();
  KelTemplate::Initialize();
  ASSERT_NE(KelTemplate::Animation(), nullptr);
  w.Step(6);
  // Only the six frames after the module appeared count: 6/60 = 0.1. The earlier frame is not made
  // up for.
  EXPECT_NEAR(d->Value, 0.1f, 1e-4f);
  KelBehaviour::TriggerLevelClosed();
  EXPECT_EQ(d->Value, 10.0f) << "the module's clean-ups reach it too";
}
