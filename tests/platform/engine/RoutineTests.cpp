// Timed sequences: coroutines started on a component, resumed by the loop, stopped with their owner.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/loop/Routine.h"
#include "platform/loop/Time.h"
#include "platform/object/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace Engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Journal = std::vector<std::string>;

// Coroutines run on a component in a test world, and the lines they journal, stamped with frame
// numbers, are compared with the exact sequence expected. StartRoutine runs a coroutine up to its
// first co_await; later Steps resume it unless a custom wait or a tween holds it back. Stopping
// it, destroying its owner or switching its object off must end it and release its frame, which a
// counter among the coroutine's locals makes visible. Journals, waits and counters belong to the
// tests and are passed as pointers, so they have to stay alive for as long as a routine may use
// them.
std::string Frame() {
  return std::to_string(Time::FrameCount());
}

// Counts how often the coroutine frame that holds it is released.
struct ReleaseCounter {
  // A pointer, so that the count outlives the coroutine frame it reports on.
  int* Released;
  ~ReleaseCounter() { ++*Released; }
};

// Logs its start, then one line per frame for `frames` frames, then its end.
Routine Frames(Journal* log, int frames) {
  log->push_back("begin " + Frame());
  for (int i = 0; i < frames; ++i) {
    co_await NextFrame{};
    log->push_back("frame " + Frame());
  }
  // No wait lies between the last resume and this line, so both carry the same number: three
  // frames from frame 0 give "frame 3" and then "end 3".
  log->push_back("end " + Frame());
}

// Ticks every frame until stopped.
Routine Forever(Journal* log, int* released) {
  // The loop never ends, so this is destroyed only when the suspended frame is released from
  // outside.
  ReleaseCounter counter{released};
  for (;;) {
    co_await NextFrame{};
    log->push_back("tick " + Frame());
  }
}

// A wait the test opens by hand; counts the loop's questions.
class Gate : public CustomWait {
 public:
  bool Open = false;
  int Queries = 0;
  // True means keep waiting. Once the answer is false the routine goes on in the same frame, so a
  // gate opened after frame 3 is passed in frame 4.
  bool KeepWaiting() override {
    ++Queries;
    return !Open;
  }
};

Routine ThroughGate(Gate* gate, Journal* log) {
  log->push_back("waiting " + Frame());
  co_await *gate;
  log->push_back("through " + Frame());
}

// The tween is taken by value, so the coroutine frame keeps its own copy of the handle while the
// test acts on another.
Routine AfterTween(Tween tween, Journal* log) {
  co_await tween;
  log->push_back("after tween " + Frame());
}

Routine ThrowsAfterAFrame(Journal* log) {
  log->push_back("before");
  co_await NextFrame{};
  // Thrown after a resume, so it surfaces in the loop during a Step and not in the StartRoutine
  // call.
  throw std::runtime_error("the sequence failed");
}

class BrokenWait : public CustomWait {
 public:
  bool KeepWaiting() override { throw std::runtime_error("the wait failed"); }
};

Routine OnBrokenWait(BrokenWait* wait, Journal* log, int* released) {
  ReleaseCounter counter{released};
  co_await *wait;
  // Must not be reached: a wait that fails ends the routine instead of counting as over.
  log->push_back("past the broken wait");
}

class Host : public Component {};

// Starts a one-frame routine in its first Update.
class StartsInUpdate : public Component {
 public:
  // Has to be set before the first Step, because the first Update hands it to the routine.
  Journal* Log = nullptr;

 protected:
  void Update() override {
    // Update runs in each frame, so the flag limits this to one start.
    if (_started) return;
    _started = true;
    StartRoutine(Frames(Log, 1));
  }

 private:
  bool _started = false;
};

class RoutineTest : public ::testing::Test {
 protected:
  RoutineTest() { host = SceneObject::Create("Host")->AddComponent<Host>(); }

  bool IsRunning(RoutineHandle h) { return w.World().Routines().IsRunning(h); }

  // Declared before the world: routines still alive when the world goes write to them.
  Journal log;
  int released = 0;
  Testing::TestWorld w;
  Host* host = nullptr;
};

// The journal has a line although no Step was taken. The routine is then parked at its first wait
// and counts as running.
TEST_F(RoutineTest, TheFirstStepRunsInsideStartRoutine) {
  const RoutineHandle h = host->StartRoutine(Frames(&log, 2));
  EXPECT_THAT(log, ElementsAre("begin 0"));
  EXPECT_TRUE(h);
  EXPECT_TRUE(IsRunning(h));
}

// Three waits use three of the five frames; the other two show that nothing is resumed after the
// end and that the runner has dropped its record.
TEST_F(RoutineTest, NextFrameResumesOncePerFrameUntilTheEnd) {
  const RoutineHandle h = host->StartRoutine(Frames(&log, 3));
  w.Step(5);
  EXPECT_THAT(log, ElementsAre("begin 0", "frame 1", "frame 2", "frame 3", "end 3"));
  EXPECT_FALSE(IsRunning(h));
  EXPECT_EQ(w.World().Routines().Count(), 0);
}

// The routine begins in the Update of frame 1 and must not be resumed within that frame, so its
// next line carries frame 2.
TEST_F(RoutineTest, ARoutineStartedDuringAFrameWaitsForTheNextOne) {
  host->GetSceneObject().AddComponent<StartsInUpdate>()->Log = &log;
  w.Step(3);
  EXPECT_THAT(log, ElementsAre("begin 1", "frame 2", "end 2"));
}

// Three Steps with the gate shut make three questions and no progress. The fourth question finds
// it open, and the two Steps after that ask nothing more.
TEST_F(RoutineTest, ACustomWaitIsAskedOncePerFrameUntilItLetsGo) {
  Gate gate;
  host->StartRoutine(ThroughGate(&gate, &log));
  EXPECT_EQ(gate.Queries, 0) << "not asked inside StartRoutine";
  w.Step(3);
  EXPECT_EQ(gate.Queries, 3);
  EXPECT_THAT(log, ElementsAre("waiting 0"));
  gate.Open = true;
  w.Step();
  EXPECT_THAT(log, ElementsAre("waiting 0", "through 4"));
  w.Step(2);
  EXPECT_EQ(gate.Queries, 4) << "no questions after the routine went on";
}

TEST_F(RoutineTest, WaitsOnATweenUntilItCompletes) {
  float value = 0;
  const Tween tween = Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 0.5f);
  host->StartRoutine(AfterTween(tween, &log));
  int frames = 0;
  // The limit keeps a tween that never completes from hanging the test; the ASSERT after the loop
  // then fails instead.
  while (tween.IsActive() && frames < 100) {
    w.Step();
    ++frames;
    if (tween.IsActive()) {
      EXPECT_THAT(log, IsEmpty()) << "frame " << frames;
    }
  }
  ASSERT_FALSE(tween.IsActive());
  // Half a second in about 30 frames means steps of roughly 1/60 s; one frame either way is
  // allowed.
  EXPECT_NEAR(frames, 30, 1);
  // Tweens advance after the timed sequences, so the routine sees the end in the next frame.
  w.Step();
  EXPECT_THAT(log, ElementsAre("after tween " + std::to_string(frames + 1)));
}

// Ten seconds lie far beyond three frames, so only the kill can end the wait. It comes after frame
// 2, and the routine notices in frame 3.
TEST_F(RoutineTest, AKilledTweenAlsoEndsTheWait) {
  float value = 0;
  Tween tween = Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 10.0f);
  host->StartRoutine(AfterTween(tween, &log));
  w.Step(2);
  tween.Kill();
  w.Step();
  EXPECT_THAT(log, ElementsAre("after tween 3"));
}

TEST_F(RoutineTest, StoppingByHandleEndsItAndReleasesItsFrame) {
  const RoutineHandle h = host->StartRoutine(Forever(&log, &released));
  w.Step(2);
  host->StopRoutine(h);
  // False straight after the call, without a Step. The release count is checked later, so the test
  // does not pin down when the frame goes.
  EXPECT_FALSE(IsRunning(h));
  w.Step(2);
  EXPECT_THAT(log, ElementsAre("tick 1", "tick 2"));
  EXPECT_EQ(released, 1);
  host->StopRoutine(h);  // stale handles are harmless
  host->StopRoutine(RoutineHandle{});
}

TEST_F(RoutineTest, StopAllEndsOnlyTheComponentsOwnRoutines) {
  Host* other = host->GetSceneObject().AddComponent<Host>();
  // Gone before the world is, while the routine writing to it is still suspended. This works
  // because releasing that frame touches the release counter and not the journal.
  Journal otherLog;
  host->StartRoutine(Forever(&log, &released));
  host->StartRoutine(Forever(&log, &released));
  other->StartRoutine(Forever(&otherLog, &released));
  w.Step();
  host->StopAllRoutines();
  w.Step();
  EXPECT_THAT(log, ElementsAre("tick 1", "tick 1"));
  EXPECT_THAT(otherLog, ElementsAre("tick 1", "tick 2"));
  EXPECT_EQ(released, 2);
}

TEST_F(RoutineTest, StopsWhenItsComponentIsDestroyed) {
  const RoutineHandle h = host->StartRoutine(Forever(&log, &released));
  w.Step();
  Object::Destroy(host);
  // Already false before the next Step; after that Step the host itself is freed and must not be
  // used.
  EXPECT_FALSE(IsRunning(h));
  w.Step(2);
  EXPECT_THAT(log, ElementsAre("tick 1"));
  EXPECT_EQ(released, 1);
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDestroyed) {
  host->StartRoutine(Forever(&log, &released));
  Object::Destroy(&host->GetSceneObject());
  w.Step(2);
  EXPECT_THAT(log, IsEmpty());
  // The routine had only reached its first wait, which logs nothing, but its counter existed by
  // then and is released with the frame.
  EXPECT_EQ(released, 1);
}

class RoutineSwitchOffTest : public RoutineTest, public ::testing::WithParamInterface<bool> {};

// The parameter chooses which object is switched off: the host's own or the parent it was put
// under. The routine must end inside SetActive in both cases.
TEST_P(RoutineSwitchOffTest, StopsWhenItsSceneObjectIsSwitchedOff) {
  const bool throughParent = GetParam();
  SceneObject* parent = SceneObject::Create("Parent");
  host->GetNode().SetParent(&parent->GetNode());
  const RoutineHandle h = host->StartRoutine(Forever(&log, &released));
  w.Step();
  (throughParent ? parent : &host->GetSceneObject())->SetActive(false);
  EXPECT_FALSE(IsRunning(h));
  w.Step();
  (throughParent ? parent : &host->GetSceneObject())->SetActive(true);
  w.Step(2);
  EXPECT_THAT(log, ElementsAre("tick 1")) << "switching back on does not resume it";
  EXPECT_EQ(released, 1);
}

INSTANTIATE_TEST_SUITE_P(SelfOrParent, RoutineSwitchOffTest, ::testing::Bool());

// A disabled component keeps its routines, unlike one whose object is switched off: ticks 2 and 3
// come after SetEnabled(false).
TEST_F(RoutineTest, KeepsRunningWhenOnlyTheComponentIsDisabled) {
  const RoutineHandle h = host->StartRoutine(Forever(&log, &released));
  w.Step();
  host->SetEnabled(false);
  w.Step(2);
  EXPECT_TRUE(IsRunning(h));
  EXPECT_THAT(log, ElementsAre("tick 1", "tick 2", "tick 3"));
}

// The component is already disabled when its object goes inactive, so stopping cannot hang on the
// component becoming disabled at that moment.
TEST_F(RoutineTest, ADisabledComponentsRoutinesStopWhenItsObjectIsSwitchedOff) {
  const RoutineHandle h = host->StartRoutine(Forever(&log, &released));
  w.Step();
  host->SetEnabled(false);
  host->GetSceneObject().SetActive(false);
  EXPECT_FALSE(IsRunning(h));
  w.Step(2);
  EXPECT_THAT(log, ElementsAre("tick 1"));
  EXPECT_EQ(released, 1);
}

// The refusal gives an empty handle and one error naming the object. Nothing runs after the object
// is switched on again, so the start is not kept for later.
TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
  host->GetSceneObject().SetActive(false);
  const RoutineHandle h = host->StartRoutine(Forever(&log, &released));
  EXPECT_FALSE(h);
  EXPECT_EQ(w.CountLogs(LogKind::Error), 1) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(LogKind::Error, "Host")) << w.LogText();
  host->GetSceneObject().SetActive(true);
  w.Step();
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(RoutineTest, AnExceptionIsLoggedAndOtherRoutinesGoOn) {
  Journal other;
  // Started first and so resumed first: its exception strikes before the other routine's turn in
  // the same frame, and that one's journal must still have no gap.
  const RoutineHandle failing = host->StartRoutine(ThrowsAfterAFrame(&log));
  host->StartRoutine(Frames(&other, 3));
  w.Step(4);
  EXPECT_FALSE(IsRunning(failing));
  EXPECT_EQ(w.CountLogs(LogKind::Exception), 1) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(LogKind::Exception, "the sequence failed"));
  EXPECT_THAT(other, ElementsAre("begin 0", "frame 1", "frame 2", "frame 3", "end 3"));
}

TEST_F(RoutineTest, AWaitThatThrowsIsLoggedAndEndsItsRoutine) {
  BrokenWait broken;
  Journal other;
  host->StartRoutine(OnBrokenWait(&broken, &log, &released));
  host->StartRoutine(Frames(&other, 2));
  w.Step(3);
  // One exception after three frames: the failed wait is asked once and then dropped with its
  // routine.
  EXPECT_EQ(w.CountLogs(LogKind::Exception), 1) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(LogKind::Exception, "the wait failed"));
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(released, 1);
  EXPECT_THAT(other, ElementsAre("begin 0", "frame 1", "frame 2", "end 2"));
}

// The handle is passed by pointer because it does not exist until StartRoutine has returned. It is
// read after the first wait, when the test has assigned it.
Routine StopsItself(Host* host, const RoutineHandle* self, Journal* log) {
  co_await NextFrame{};
  log->push_back("stopping");
  // The coroutine is executing at this point, and a running coroutine's frame must not be
  // destroyed. It carries on to the next co_await and is not resumed from there.
  host->StopRoutine(*self);
  co_await NextFrame{};
  log->push_back("not reached");
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
  RoutineHandle self;
  self = host->StartRoutine(StopsItself(host, &self, &log));
  w.Step(3);
  EXPECT_THAT(log, ElementsAre("stopping"));
  EXPECT_FALSE(IsRunning(self));
}

// Starts `depth` nested routines, each in its parent's first step.
Routine Nested(Host* host, Journal* log, int depth) {
  log->push_back("start " + std::to_string(depth));
  // Comes before this routine's own first wait, so the inner StartRoutine call runs inside the
  // outer one.
  if (depth > 0) host->StartRoutine(Nested(host, log, depth - 1));
  co_await NextFrame{};
  log->push_back("resume " + std::to_string(depth));
}

TEST_F(RoutineTest, RoutinesMayStartOthers) {
  host->StartRoutine(Nested(host, &log, 2));
  EXPECT_THAT(log, ElementsAre("start 2", "start 1", "start 0"));
  w.Step();
  // Resuming follows the order of starting, 2, 1, 0, although the innermost routine was the first
  // to reach its wait.
  EXPECT_THAT(log, ElementsAre("start 2", "start 1", "start 0", "resume 2", "resume 1", "resume 0"));
}

TEST_F(RoutineTest, ManyNestedStartsAllRun) {
  // Enough records that the runner's storage grows while routines are being resumed.
  for (int i = 0; i < 64; ++i)
    host->StartRoutine(Nested(host, &log, 3));
  // Depth 3 makes four routines per call, from 3 down to 0, so 256 are waiting at this point.
  EXPECT_EQ(w.World().Routines().Count(), 64 * 4);
  w.Step(2);
  EXPECT_EQ(
      std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("resume"); }),
      64 * 4);
  EXPECT_EQ(w.World().Routines().Count(), 0);
}

}  // namespace
}  // namespace Engine
