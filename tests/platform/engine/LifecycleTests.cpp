// The order of component steps, activation, and steps that throw.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/SceneLoader.h"

namespace Engine {
namespace {

using EngineTests::AddRecorder;
using EngineTests::NextRecorderLabel;
using EngineTests::Recorder;
using EngineTests::Steps;
using EngineTests::TakeSteps;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class LifecycleTest : public EngineTests::StepLogTest {
 protected:
  // Loads a scene file's objects into the active scene and returns the first.
  SceneObject* Load(const std::string& text) {
    // The text is loaded straight from memory. If it yields no root the result is null, which
    // callers assert against before they go on.
    const auto roots = SceneLoader::LoadText(text, "lifecycle.json", w.World().Scenes().ActiveScene());
    return roots.empty() ? nullptr : roots.front();
  }

  Testing::TestWorld w;
};

// Has no world of its own, because the test must write its content before it builds one.
class LifecycleOrderTest : public EngineTests::StepLogTest {};

TEST_F(LifecycleOrderTest, EveryStepRunsInOrderAcrossTwoComponentsAndAChild) {
  EngineTests::ContentDir content;
  content.WriteBuildList({"Order"});
  content.WriteScene("Order", R"({"objects": [
    {"name": "Parent",
     "components": [{"type": "TestRecorder", "fields": {"label": "A"}},
                    {"type": "TestRecorder", "fields": {"label": "B"}}],
     "children": [{"name": "Child", "components": [{"type": "TestRecorder", "fields": {"label": "C"}}]}]}]})");
  Testing::TestWorld world({.ContentDirectory = content.Path()});
  world.World().Boot();
  ASSERT_EQ(world.CountLogs(LogKind::Error), 0) << world.LogText();

  // Creation and enable steps run when the scene's objects are in place, each component's in turn.
  EXPECT_THAT(TakeSteps(),
              ElementsAre("A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "C:Awake", "C:OnEnable"));

  world.Step();
  // The steps go phase by phase, not component by component: the three starts come before the
  // first Update, and the three updates before the first LateUpdate.
  EXPECT_THAT(TakeSteps(), ElementsAre("A:Start", "B:Start", "C:Start",     //
                                       "A:Update", "B:Update", "C:Update",  //
                                       "A:LateUpdate", "B:LateUpdate", "C:LateUpdate"));
  world.Step();
  EXPECT_THAT(TakeSteps(), ElementsAre("A:Update", "B:Update", "C:Update",  //
                                       "A:LateUpdate", "B:LateUpdate", "C:LateUpdate"))
      << "start runs once";

  // The root is Parent, and its child goes with it. The teardown steps run inside this call,
  // parent first, while the memory is kept until the next frame.
  Object::Destroy(world.World().Scenes().ActiveScene().GetRoot(0));
  EXPECT_THAT(TakeSteps(), ElementsAre("A:OnDisable", "A:OnDestroy", "B:OnDisable", "B:OnDestroy",  //
                                       "C:OnDisable", "C:OnDestroy"));
  world.Step();
  // The order of release is left open; what counts is that all three are freed in this frame.
  EXPECT_THAT(TakeSteps(), UnorderedElementsAre("A:Freed", "B:Freed", "C:Freed"));
}

TEST_F(LifecycleTest, AddingAComponentRunsItsCreationStepsInsideTheCall) {
  SceneObject* box = SceneObject::Create("Box");
  Recorder* r = AddRecorder(*box, "R");
  EXPECT_THAT(TakeSteps(), ElementsAre("R:Awake", "R:OnEnable"));
  EXPECT_TRUE(r->IsActiveAndEnabled());
  // Awake and OnEnable need no frame, but Start waits for the first one.
  EXPECT_FALSE(r->HasStarted());
  w.Step();
  EXPECT_THAT(TakeSteps(), ElementsAre("R:Start", "R:Update", "R:LateUpdate"));
  EXPECT_TRUE(r->HasStarted());
}

// One script of switches on Parent(A) -> Child(C), each with the steps it must cause.
TEST_F(LifecycleTest, EnableAndActivationSwitchesRunTheMatchingSteps) {
  SceneObject* parent = SceneObject::Create("Parent");
  SceneObject* child = SceneObject::Create("Child", &parent->GetNode());
  Recorder* a = AddRecorder(*parent, "A");
  AddRecorder(*child, "C");
  w.Step();
  // Drops the creation steps and those of the first frame, so the script begins with both
  // components already started.
  TakeSteps();

  // Each entry acts on the state left by those before it, so entries cannot be moved or taken out
  // singly.
  struct Case {
    const char* What;
    std::function<void()> Act;
    std::vector<std::string> Steps;
  };
  // A switch causes a step only where it changes whether a component is both enabled and active.
  // Disabling A twice gives one OnDisable, and switching the child on under an inactive parent
  // gives nothing until the parent comes on. When the parent goes off with the child already off,
  // only A reports.
  const std::vector<Case> script = {
      {"disable A", [&] { a->SetEnabled(false); }, {"A:OnDisable"}},
      {"disable A again", [&] { a->SetEnabled(false); }, {}},
      {"frame with A disabled", [&] { w.Step(); }, {"C:Update", "C:LateUpdate"}},
      {"enable A", [&] { a->SetEnabled(true); }, {"A:OnEnable"}},
      {"switch the child off", [&] { child->SetActive(false); }, {"C:OnDisable"}},
      {"switch the parent off", [&] { parent->SetActive(false); }, {"A:OnDisable"}},
      {"switch the child on under an inactive parent", [&] { child->SetActive(true); }, {}},
      {"frame with everything off", [&] { w.Step(); }, {}},
      {"switch the parent on", [&] { parent->SetActive(true); }, {"A:OnEnable", "C:OnEnable"}},
      {"frame: no second start", [&] { w.Step(); }, {"A:Update", "C:Update", "A:LateUpdate", "C:LateUpdate"}},
      {"disable A, then switch the parent off",
       [&] {
         // A's one OnDisable comes from here; by the time the parent goes off A is already
         // disabled, so that switch reaches only C.
         a->SetEnabled(false);
         parent->SetActive(false);
       },
       {"A:OnDisable", "C:OnDisable"}},
      {"enable A under an inactive parent", [&] { a->SetEnabled(true); }, {}},
      {"switch the parent on", [&] { parent->SetActive(true); }, {"A:OnEnable", "C:OnEnable"}},
      {"move the child under an inactive object",
       [&] {
         // The child's own flag stays on and only its new parent makes it inactive. That is why
         // moving it out again is enough to enable C.
         SceneObject* off = SceneObject::Create("Off");
         off->SetActive(false);
         child->GetNode().SetParent(&off->GetNode());
       },
       {"C:OnDisable"}},
      {"move the child to the top level", [&] { child->GetNode().MoveToTopLevel(); }, {"C:OnEnable"}},
  };
  for (const Case& c : script) {
    c.Act();
    // The log is taken after each entry, so a step is reported under the entry that caused it.
    EXPECT_THAT(TakeSteps(), ElementsAreArray(c.Steps)) << c.What;
  }
}

TEST_F(LifecycleTest, ADisabledComponentAwakesButStartsOnlyOnceEnabled) {
  SceneObject* box = Load(R"({"objects": [{"name": "Box",
    "components": [{"type": "TestRecorder", "enabled": false, "fields": {"label": "X"}}]}]})");
  ASSERT_NE(box, nullptr);
  // Being disabled holds back OnEnable and what follows, but not Awake, since the object itself is
  // active.
  EXPECT_THAT(TakeSteps(), ElementsAre("X:Awake"));
  w.Step(3);
  EXPECT_THAT(TakeSteps(), IsEmpty());
  box->GetComponent<Recorder>()->SetEnabled(true);
  EXPECT_THAT(TakeSteps(), ElementsAre("X:OnEnable"));
  w.Step();
  EXPECT_THAT(TakeSteps(), ElementsAre("X:Start", "X:Update", "X:LateUpdate"));
}

TEST_F(LifecycleTest, ComponentsOfAnInactiveObjectWaitForItsActivation) {
  SceneObject* box = Load(R"({"objects": [{"name": "Box", "active": false,
    "components": [{"type": "TestRecorder", "fields": {"label": "X"}}]}]})");
  ASSERT_NE(box, nullptr);
  w.Step();
  // Even Awake is held back here, unlike for a disabled component on an active object.
  EXPECT_THAT(TakeSteps(), IsEmpty());
  box->SetActive(true);
  // The delayed creation steps run inside SetActive, before another frame.
  EXPECT_THAT(TakeSteps(), ElementsAre("X:Awake", "X:OnEnable"));
  w.Step();
  EXPECT_THAT(TakeSteps(), ElementsAre("X:Start", "X:Update", "X:LateUpdate"));
}

TEST_F(LifecycleTest, DestroyingAnObjectThatNeverWasActiveRunsNoSteps) {
  SceneObject* box = SceneObject::Create("Box");
  // Switched off before the recorder is added, so the recorder never gets its Awake.
  box->SetActive(false);
  AddRecorder(*box, "X");
  Object::Destroy(box);
  // Without an Awake, no OnDisable or OnDestroy is owed; the memory is still released in the next
  // frame.
  EXPECT_THAT(TakeSteps(), IsEmpty());
  w.Step();
  EXPECT_THAT(TakeSteps(), ElementsAre("X:Freed"));
}

// Adds a recorder "S" to its own object in its first Update or Start.
class Spawner : public Component {
 public:
  // Static, so the value outlasts a test; each test sets it before creating a spawner.
  static inline bool inStart = false;

 protected:
  void Start() override {
    if (inStart) AddRecorder(GetSceneObject(), "S");
  }
  void Update() override {
    // The flag keeps later frames from adding one more recorder each.
    if (!inStart && !_spawned) AddRecorder(GetSceneObject(), "S");
    _spawned = true;
  }

 private:
  bool _spawned = false;
};

TEST_F(LifecycleTest, AComponentAddedDuringUpdateStartsInTheNextFrame) {
  Spawner::inStart = false;
  SceneObject::Create("Box")->AddComponent<Spawner>();
  w.Step();
  // This frame's starts are over when S arrives. It also gets no LateUpdate, although that phase
  // is still to come, because it has not started.
  EXPECT_THAT(TakeSteps(), ElementsAre("S:Awake", "S:OnEnable"));
  w.Step();
  EXPECT_THAT(TakeSteps(), ElementsAre("S:Start", "S:Update", "S:LateUpdate"));
}

TEST_F(LifecycleTest, AComponentAddedDuringStartStartsInTheSameFrame) {
  Spawner::inStart = true;
  SceneObject::Create("Box")->AddComponent<Spawner>();
  w.Step();
  Spawner::inStart = false;
  // S arrives while starts are still being run, is started in that same phase and so gets the
  // whole frame.
  EXPECT_THAT(TakeSteps(), ElementsAre("S:Awake", "S:OnEnable", "S:Start", "S:Update", "S:LateUpdate"));
}

// Destroys its target in its first Update.
class Killer : public Component {
 public:
  Ref<Component> Target;

 protected:
  void Update() override { Object::Destroy(Target.Get()); }
};

TEST_F(LifecycleTest, AComponentDestroyedDuringUpdateGetsNoFurtherSteps) {
  SceneObject* box = SceneObject::Create("Box");
  Killer* killer = box->AddComponent<Killer>();
  // Added after the killer, so T's Update is still ahead when the killer's runs.
  killer->Target = AddRecorder(*box, "T");
  TakeSteps();
  w.Step();
  // T has started, but its Update and LateUpdate in this frame are dropped. The teardown steps run
  // at once; the release comes as the frame ends.
  EXPECT_THAT(TakeSteps(), ElementsAre("T:Start", "T:OnDisable", "T:OnDestroy", "T:Freed"));
  w.Step();
  EXPECT_THAT(TakeSteps(), IsEmpty());
}

// A recorder that throws in one named step, the first time it runs.
class Thrower : public Recorder {
 public:
  // Static because AddComponent runs Awake and OnEnable before the caller has a pointer through
  // which to set a member.
  static inline std::string throwIn;

 protected:
  void Awake() override {
    // In each override the recorder's step comes first, so it is logged even when the check then
    // throws.
    Recorder::Awake();
    Check("Awake");
  }
  void OnEnable() override {
    Recorder::OnEnable();
    Check("OnEnable");
  }
  void Start() override {
    Recorder::Start();
    Check("Start");
  }
  void Update() override {
    Recorder::Update();
    Check("Update");
  }
  void LateUpdate() override {
    Recorder::LateUpdate();
    Check("LateUpdate");
  }
  void OnDisable() override {
    Recorder::OnDisable();
    Check("OnDisable");
  }
  void OnDestroy() override {
    Recorder::OnDestroy();
    Check("OnDestroy");
  }

 private:
  void Check(const char* step) {
    // One side is a std::string, so text is compared, not pointers. The flag is set before the
    // throw because nothing after it would run; without it, Update would throw again in the second
    // frame.
    if (throwIn == step && !_thrown) {
      _thrown = true;
      throw std::runtime_error(std::string("thrown in ") + step);
    }
  }
  bool _thrown = false;
};

// The world comes from LifecycleTest, and WithParamInterface adds the parameter without bringing
// in a second test base.
class ThrowingStepTest : public LifecycleTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ThrowingStepTest, IsLoggedAsAnExceptionAndPlayGoesOn) {
  // Must be set before the component is added, since Awake runs inside that call.
  Thrower::throwIn = GetParam();
  SceneObject* box = SceneObject::Create("Box");
  // Awake logs the label during AddComponent, so it has to be waiting beforehand.
  NextRecorderLabel() = "T";
  box->AddComponent<Thrower>();
  NextRecorderLabel() = "R";
  // An ordinary neighbour, to show that an exception in one component does not cost the other its
  // steps.
  AddRecorder(*box, "R");
  // Two frames, a switch off and on, and a destroy reach all seven steps. OnEnable, Update,
  // LateUpdate and OnDisable come round twice, which also shows that a component that threw keeps
  // being called.
  w.Step(2);
  box->SetActive(false);
  box->SetActive(true);
  Object::Destroy(box);
  // Taken before the last frame to keep the freed lines apart, as their order is left open.
  const std::vector<std::string> steps = TakeSteps();
  w.Step();
  // Static, so it would otherwise carry over into later tests.
  Thrower::throwIn.clear();
  EXPECT_THAT(TakeSteps(), UnorderedElementsAre("T:Freed", "R:Freed"));

  EXPECT_EQ(w.CountLogs(LogKind::Exception), 1) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(LogKind::Exception, std::string("thrown in ") + GetParam())) << w.LogText();
  // Two frames before the switches and one after the destroy make 3, so no frame was lost to the
  // exception.
  EXPECT_EQ(w.World().GetClock().FrameCount(), 3u);
  // Every step of both components ran, the thrower's own included.
  EXPECT_THAT(steps, ElementsAre("T:Awake", "T:OnEnable", "R:Awake", "R:OnEnable",              //
                                 "T:Start", "R:Start", "T:Update", "R:Update", "T:LateUpdate",  //
                                 "R:LateUpdate", "T:Update", "R:Update", "T:LateUpdate",        //
                                 "R:LateUpdate", "T:OnDisable", "R:OnDisable", "T:OnEnable",    //
                                 "R:OnEnable", "T:OnDisable", "T:OnDestroy", "R:OnDisable",     //
                                 "R:OnDestroy"));
}

// Each name must equal a string passed to Check; otherwise nothing would throw and the expected
// single exception would be missing.
INSTANTIATE_TEST_SUITE_P(Steps, ThrowingStepTest,
                         ::testing::Values("Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable",
                                           "OnDestroy"));

}  // namespace
}  // namespace Engine
