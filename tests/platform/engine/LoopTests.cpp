// The frame loop: its order, the clock, start-up hooks, and replaying a run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/loop/Routine.h"
#include "platform/loop/Time.h"
#include "platform/loop/World.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Haptics.h"
#include "platform/services/Random.h"
#include "platform/tween/Tweens.h"

namespace Engine {
namespace {

using EngineTests::Steps;
using EngineTests::TakeSteps;
using ::testing::ElementsAre;

// The default length of a stepped frame; 60 of them make one second.
constexpr float FRAME = 1.0f / 60.0f;

// Logs the phases it runs in; in its first Update destroys its victim.
class PhaseProbe : public Component {
 public:
  Ref<SceneObject> Victim;

 protected:
  void Start() override { Steps().push_back("start"); }
  void Update() override {
    Steps().push_back("update");
    Object::Destroy(Victim.Get());
  }
  void LateUpdate() override { Steps().push_back("late"); }
};

// Logs when its memory is released.
class FreedProbe : public Component {
 public:
  // The destructor marks the point in the frame where a destroyed object is really released, as
  // opposed to where Destroy was called.
  ~FreedProbe() override { Steps().push_back("freed"); }
};

Routine LogNextFrame() {
  // Suspends once, so the line is logged where the loop resumes routines and not where the routine
  // was started.
  co_await NextFrame{};
  Steps().push_back("routine");
}

class LoopOrderTest : public EngineTests::StepLogTest {
 protected:
  EngineTests::ContentDir content;
};

TEST_F(LoopOrderTest, AFrameRunsItsPhasesInTheDocumentedOrder) {
  content.WriteBuildList({"Only"});
  content.WriteScene("Only", R"({"objects": []})");
  Testing::TestWorld w({.ContentDirectory = content.Path()});
  World& world = w.World();
  world.Boot();

  world.AddFrameHook(FramePhase::FixedStep, [] { Steps().push_back("fixed"); });
  world.AddFrameHook(FramePhase::Input, [] { Steps().push_back("input"); });
  world.AddFrameHook(FramePhase::Late, [] { Steps().push_back("late hooks"); });
  world.AddFrameHook(FramePhase::Services, [] { Steps().push_back("services"); });
  world.AddFrameHook(FramePhase::Render, [] { Steps().push_back("render"); });
  // Added after Boot, so the only load it can report is the one requested further down.
  world.Scenes().ActiveSceneChanged.Add(
      [](Scene&) { Steps().push_back("scene loaded in frame " + std::to_string(Time::FrameCount())); });

  SceneObject* holder = SceneObject::Create("Probe");
  // The holder must survive the scene load requested below, or the probe would be gone before its
  // first Start.
  holder->KeepAcrossScenes();
  SceneObject* victim = SceneObject::Create("Victim", &holder->GetNode());
  victim->AddComponent<FreedProbe>();
  PhaseProbe* probe = holder->AddComponent<PhaseProbe>();
  probe->Victim = victim;
  probe->StartRoutine(LogNextFrame());
  float value = 0;
  bool tweened = false;
  // Only the setter's first call is logged. The tween lasts a second and goes on after that, but
  // silently, so the second frame shows no tween line.
  Tweens::To([&value] { return value; },
             [&](float v) {
               value = v;
               if (!tweened) Steps().push_back("tween");
               tweened = true;
             },
             1.0f, 1.0f);
  // This only asks for the load, which is carried out at the beginning of the next frame, ahead of
  // its other phases.
  world.Scenes().LoadScene(0);
  TakeSteps();

  w.Step();
  // The victim is destroyed in update, yet freed comes last: the memory is held until rendering is
  // done.
  EXPECT_THAT(TakeSteps(),
              ElementsAre("scene loaded in frame 1", "fixed", "input", "start", "update", "routine", "tween",
                          "late", "late hooks", "services", "render", "freed"));
  w.Step();
  // The load, the start, the routine, the logged tween call and the release happen once, which
  // leaves seven lines.
  EXPECT_THAT(TakeSteps(),
              ElementsAre("fixed", "input", "update", "late", "late hooks", "services", "render"));
}

class ClockTest : public ::testing::Test {
 protected:
  Testing::TestWorld w;
};

TEST_F(ClockTest, TheFixedStepAdvancesEveryKindOfTime) {
  EXPECT_FLOAT_EQ(w.World().GetClock().FixedStep(), FRAME);
  // One second at 1/60 each is 60 frames. The totals are sums of rounded steps, so they are
  // compared with a tolerance.
  w.StepSeconds(1.0);
  EXPECT_EQ(Time::FrameCount(), 60u);
  EXPECT_NEAR(Time::GameTime(), 1.0f, 1e-4f);
  EXPECT_NEAR(Time::UnscaledTime(), 1.0f, 1e-4f);
  EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), FRAME);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), FRAME);
}

struct ScaleCase {
  float Scale;
  float ExpectedScale;  // negative scales read as 0
};

class TimeScaleTest : public ClockTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScaleTest, ScalesGameTimeButNotUnscaledTime) {
  const ScaleCase c = GetParam();
  // Six frames at normal speed give 0.1 s, and the 30 scaled ones add 0.5 s times the scale. At
  // scale 2 game time is 0.1 + 1.0 = 1.1 s, while unscaled time is 36 / 60 = 0.6 s whatever the
  // scale.
  w.Step(6);
  Time::SetTimeScale(c.Scale);
  EXPECT_FLOAT_EQ(Time::TimeScale(), c.ExpectedScale);
  w.Step(30);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), FRAME * c.ExpectedScale);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), FRAME);
  EXPECT_NEAR(Time::GameTime(), 0.1f + 0.5f * c.ExpectedScale, 1e-4f);
  EXPECT_NEAR(Time::UnscaledTime(), 0.6f, 1e-4f);
  EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.6f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Scales, TimeScaleTest,
                         ::testing::Values(ScaleCase{1, 1}, ScaleCase{0.5f, 0.5f}, ScaleCase{2, 2},
                                           ScaleCase{0, 0},  // pauses game time
                                           ScaleCase{-1, 0}));

TEST_F(ClockTest, DeltaTimeIsCappedAtAThirdOfASecond) {
  // Calls Frame directly, as the length has to differ from the fixed step. Game time takes 1/3 of
  // the second, unscaled time all of it.
  w.World().Frame(1.0);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f);
  EXPECT_NEAR(Time::GameTime(), 1.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(Time::UnscaledTime(), 1.0f, 1e-6f);
  Time::SetTimeScale(2);
  // 0.5 is cut to 1/3 and then doubled to 2/3; scaling first would give 1, cut to 1/3.
  w.World().Frame(0.5);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 2.0f / 3.0f) << "the cap applies before the scale";
  // A negative length counts as 0, but the frame itself is still counted, which makes three.
  w.World().Frame(-1.0);
  EXPECT_EQ(Time::UnscaledDeltaTime(), 0.0f) << "time never runs backwards";
  EXPECT_EQ(Time::FrameCount(), 3u);
}

TEST_F(ClockTest, TargetFrameRateAndFixedStepAreSettings) {
  EXPECT_EQ(Time::Get().TargetFrameRate(), -1);
  Time::SetTargetFrameRate(60);
  EXPECT_EQ(Time::Get().TargetFrameRate(), 60);
  w.World().GetClock().SetFixedStep(0.1f);
  // One second in steps of 0.1 is 10 frames, so StepSeconds follows the fixed step that is set.
  w.StepSeconds(1.0);
  EXPECT_EQ(Time::FrameCount(), 10u);
  // Zero is not kept as a step; it brings back the default of 1/60.
  w.World().GetClock().SetFixedStep(0);
  EXPECT_FLOAT_EQ(w.World().GetClock().FixedStep(), FRAME);
}

struct FixedStepCase {
  float FixedDeltaTime;
  double Frame;
  int Frames;
  float TimeScale;
  int ExpectedSteps;
};

class FixedStepTest : public ClockTest, public ::testing::WithParamInterface<FixedStepCase> {};

// The physics steps follow game time: whole steps only, the remainder carried to later frames.
TEST_P(FixedStepTest, FramesOweTheStepsThatGameTimeHasPassed) {
  const FixedStepCase c = GetParam();
  Clock& clock = w.World().GetClock();
  clock.SetFixedDeltaTime(c.FixedDeltaTime);
  Time::SetTimeScale(c.TimeScale);
  int steps = 0;
  for (int i = 0; i < c.Frames; ++i) {
    w.World().Frame(c.Frame);
    EXPECT_GE(clock.FixedStepsThisFrame(), 0);
    // Summed over the run because a single frame may owe no step: at 1/60 s a frame is shorter
    // than a step of 0.02 s.
    steps += clock.FixedStepsThisFrame();
  }
  EXPECT_EQ(steps, c.ExpectedSteps);
  // Together the two bounds keep the carried remainder between nothing and one step: fixed time
  // does not pass game time and is less than a step behind it. The small slack allows for
  // rounding.
  EXPECT_LE(clock.FixedTime(), clock.Time() + 1e-6);
  EXPECT_GT(clock.FixedTime() + c.FixedDeltaTime, clock.Time());
}

// The expected count is frame length times frames times scale, divided by the step. One second at
// half speed gives 0.5 / 0.02 = 25, and 30 frames of 1/30 s with a step of 0.01 give 100.
INSTANTIATE_TEST_SUITE_P(Steps, FixedStepTest,
                         ::testing::Values(FixedStepCase{0.02f, 1.0 / 60, 60, 1, 50},  // 50 Hz at 60 frames
                                           FixedStepCase{0.02f, 0.02, 50, 1, 50},      // exactly one each
                                           FixedStepCase{0.02f, 0.1, 10, 1, 50},       // five per frame
                                           FixedStepCase{0.02f, 1.0 / 60, 60, 0.5f, 25},
                                           FixedStepCase{0.02f, 1.0 / 60, 60, 0, 0},  // paused
                                           FixedStepCase{0.01f, 1.0 / 30, 30, 1, 100}));

TEST_F(ClockTest, TheFixedDeltaTimeIsFiftyHertzUnlessSet) {
  EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
  Time::SetFixedDeltaTime(0.01f);
  EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.01f);
  // Zero goes back to the default of 0.02, not to the 0.01 set just before.
  Time::SetFixedDeltaTime(0);
  EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f) << "a step must last";
}

TEST_F(ClockTest, AQuitRequestStopsStepping) {
  w.Step(2);
  w.World().RequestQuit();
  // Asks for five more frames and gets none, so the count stays at 2.
  w.Step(5);
  EXPECT_TRUE(w.World().QuitRequested());
  EXPECT_EQ(Time::FrameCount(), 2u);
}

TEST_F(ClockTest, AThrowingFrameHookIsLoggedAndTheFrameGoesOn) {
  int after = 0;
  // Throws in both frames, hence two logged exceptions. The second hook sits behind it in the same
  // phase and still has to run each time.
  w.World().AddFrameHook(FramePhase::Input, [] { throw std::runtime_error("hook failed"); });
  w.World().AddFrameHook(FramePhase::Input, [&after] { ++after; });
  w.Step(2);
  EXPECT_EQ(after, 2);
  EXPECT_EQ(w.CountLogs(LogKind::Exception), 2) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(LogKind::Exception, "hook failed"));
}

class StartupHookTest : public EngineTests::StepLogTest {
 protected:
  EngineTests::ContentDir content;
};

// Reads the step log without clearing it, so a line shows the steps that have run by the time the
// hook is called.
std::string Describe(World& world) {
  const Scene& s = world.Scenes().ActiveScene();
  std::string line = s.Name() + " #" + std::to_string(s.BuildIndex()) + ", " + std::to_string(s.RootCount()) +
                     " objects, " + std::to_string(world.Scenes().SceneCountInBuild()) + " in build, steps:";
  for (const std::string& step : Steps())
    line += " " + step;
  return line;
}

TEST_F(StartupHookTest, RunBeforeTheFirstSceneAndAfterItsObjectsExistButBeforeAnyStart) {
  content.WriteBuildList({"First"});
  content.WriteScene("First", R"({"objects": [{"name": "F",
    "components": [{"type": "TestRecorder", "fields": {"label": "F"}}]}]})");
  Testing::TestWorld w({.ContentDirectory = content.Path()});
  std::vector<std::string> seen;
  // Both hooks are added before Boot, which runs them inside the call.
  w.World().AddBeforeFirstSceneLoad([&] { seen.push_back("before: " + Describe(w.World())); });
  w.World().AddAfterFirstSceneLoad([&] { seen.push_back("after: " + Describe(w.World())); });
  EXPECT_FALSE(w.World().Booted());

  w.World().Boot();
  w.World().Boot();  // only the first call boots
  EXPECT_TRUE(w.World().Booted());
  // Before the load the build list is already known, but the active scene is an empty one with
  // index -1. After it, F has had its creation steps and no start. A second boot would have added
  // further lines.
  EXPECT_THAT(seen, ElementsAre("before: Untitled #-1, 0 objects, 1 in build, steps:",
                                "after: First #0, 1 objects, 1 in build, steps: F:Awake F:OnEnable"));
  TakeSteps();
  w.Step();
  EXPECT_THAT(TakeSteps(), ElementsAre("F:Start", "F:Update", "F:LateUpdate"));
}

// Rolls a die every few frames, plays a haptic of the roll's kind and changes scenes on a six;
// a timed sequence wanders about meanwhile.
class Dice : public Component {
 public:
  int Every = 5;

 protected:
  void Start() override { StartRoutine(Wander()); }
  void Update() override {
    // Goes by the world's frame count, not the component's age: with 5 it rolls in frames 5, 10,
    // 15. Every is a divisor and must not be 0.
    if (Time::FrameCount() % static_cast<uint64_t>(Every) != 0) return;
    const int roll = Random::Range(1, 7);
    World::Current().GetTrace().Write("roll", {{"value", roll}, {"game_time", Time::GameTime()}});
    Haptics::Current().Play(roll % 9);
    // The build has two scenes, 0 and 1, so one minus the current index is the other: 1 - 0 = 1
    // and 1 - 1 = 0.
    if (roll == 6) SceneManager::Current().LoadScene(1 - SceneManager::Current().ActiveScene().BuildIndex());
  }

 private:
  Routine Wander() {
    for (;;) {
      // The loop has no exit of its own. This hands control back once per turn; without it the
      // frame would never finish.
      co_await NextFrame{};
      // Draws through Random as the rolls do, so a change in the order of updates and routines can
      // change the traced values.
      if (Random::Value() < 0.2f) {
        const Vector2 p = Random::InsideUnitCircle();
        World::Current().GetTrace().Write("wander",
                                          {{"x", p.x}, {"y", p.y}, {"owner", GetSceneObject().Name()}});
      }
    }
  }
};

class ReplayTest : public ::testing::Test {
 protected:
  ReplayTest() {
    TypeRegistry::Instance().Component<Dice>("TestDice").Field("every", &Dice::Every);
    content.WriteBuildList({"Odd", "Even"});
    // OddDice keeps the default of 5 and EvenDice sets 3, so the rhythm of rolls also shows which
    // scene is active.
    content.WriteScene("Odd", R"({"objects": [{"name": "OddDice", "components": [{"type": "TestDice"}]}]})");
    content.WriteScene("Even", R"({"objects": [{"name": "EvenDice",
      "components": [{"type": "TestDice", "fields": {"every": 3}}]}]})");
  }

  // One scripted run: boot, play, slow down, play on; the whole trace as text.
  std::vector<std::string> Run(uint64_t seed) {
    // A new world for each run, so that of the inputs only the seed differs from run to run.
    Testing::TestWorld w({.ContentDirectory = content.Path(), .Seed = seed});
    w.World().Boot();
    w.Step(90);
    // Game time runs at half speed from here, so the game_time written with each roll puts the
    // scale into the comparison too.
    Time::SetTimeScale(0.5f);
    w.Step(90);
    EXPECT_EQ(w.CountLogs(LogKind::Error) + w.CountLogs(LogKind::Exception), 0) << w.LogText();
    // Guards against a hollow match: two traces without rolls or haptics could be equal and prove
    // little.
    EXPECT_FALSE(w.TraceEvents("roll").empty());
    EXPECT_FALSE(w.TraceEvents("haptic").empty());
    return EngineTests::TraceLines(w);
  }

  EngineTests::ContentDir content;
};

TEST_F(ReplayTest, TheSameSeedAndStepsGiveTheSameTrace) {
  const std::vector<std::string> first = Run(11);
  const std::vector<std::string> second = Run(11);
  EXPECT_EQ(first, second);
  EXPECT_GT(first.size(), 40u);
  // Without this, a trace that ignored the seed would pass the comparison above.
  EXPECT_NE(Run(12), first) << "the seed matters";
}

}  // namespace
}  // namespace Engine
