// The build list, scene loads, objects kept across loads, and the scene trace.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/SceneManager.h"

namespace Engine {
namespace {

using EngineTests::Recorder;
using EngineTests::Steps;
using EngineTests::TakeSteps;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

// A small content folder with three scenes is written, a world boots on it, and the tests check
// how loads replace one set of objects with another. LoadScene only records a request; the next
// Step applies it before anything else, tearing down the old scene and then building the new one,
// while objects in the persistent scene stay. Results are read from the active scene's roots, from
// the step log the recorders fill and from the scene events in the trace. Boot counts as a load
// too, so Menu is active and one event exists before a test body begins.
SceneObject* FindRoot(const Scene& scene, const std::string& name) {
  for (int i = 0; i < scene.RootCount(); ++i) {
    if (scene.GetRoot(i)->Name() == name) return scene.GetRoot(i);
  }
  return nullptr;
}

// Keeps the order of the roots, which the tests compare with the order in the JSON.
std::vector<std::string> RootNames(const Scene& scene) {
  std::vector<std::string> names;
  for (int i = 0; i < scene.RootCount(); ++i)
    names.push_back(scene.GetRoot(i)->Name());
  return names;
}

// Asks for a scene in its first Update and logs the active scene's name in every LateUpdate.
class Requester : public Component {
 public:
  // Within this class the name hides the type Scene. It has to be set before the first Step, since
  // the first Update reads it.
  std::string Scene;

 protected:
  void Update() override {
    // The component may be kept across the load it asks for, and without the flag it would ask
    // again in the new scene.
    if (_asked) return;
    _asked = true;
    SceneManager::Current().LoadScene(Scene);
  }
  // Runs after Update in the same frame, so it shows whether the request took effect too early.
  void LateUpdate() override { Steps().push_back("late in " + SceneManager::Current().ActiveScene().Name()); }

 private:
  bool _asked = false;
};

// Menu: MenuRoot(M), Keeper -> KeptChild(K); Level: LevelRoot(L); Empty: nothing.
class SceneTest : public EngineTests::StepLogTest {
 protected:
  SceneTest() {
    // The order gives the build indices: Menu 0, Level 1, Empty 2.
    content.WriteBuildList({"Menu", "Level", "Empty"});
    // A label becomes the prefix of the steps its recorder logs. K sits one level below its root,
    // so a test can ask for keeping from a child.
    content.WriteScene("Menu", R"({"objects": [
      {"name": "MenuRoot", "components": [{"type": "TestRecorder", "fields": {"label": "M"}}]},
      {"name": "Keeper", "children": [
        {"name": "KeptChild", "components": [{"type": "TestRecorder", "fields": {"label": "K"}}]}]}]})");
    content.WriteScene("Level", R"({"objects": [
      {"name": "LevelRoot", "components": [{"type": "TestRecorder", "fields": {"label": "L"}}]}]})");
    content.WriteScene("Empty", R"({"objects": []})");
    world =
        std::make_unique<Testing::TestWorld>(Testing::TestWorldOptions{.ContentDirectory = content.Path()});
    world->World().Boot();
  }

  SceneManager& Scenes() { return world->World().Scenes(); }
  Scene& Active() { return Scenes().ActiveScene(); }
  void Step(int frames = 1) { world->Step(frames); }

  // Declared before the world, so that it is destroyed after it.
  EngineTests::ContentDir content;
  std::unique_ptr<Testing::TestWorld> world;
};

TEST_F(SceneTest, TheBuildListGivesIndicesNamesAndPaths) {
  EXPECT_EQ(Scenes().SceneCountInBuild(), 3);
  EXPECT_EQ(Scenes().BuildIndexOf("Menu"), 0);
  EXPECT_EQ(Scenes().BuildIndexOf("Empty"), 2);
  EXPECT_EQ(Scenes().BuildIndexOf("Nope"), -1);
  EXPECT_EQ(Scenes().ScenePath(1), "scenes/Level.json");
  // One past the last of three scenes; an index out of range gives an empty path, not an error.
  EXPECT_EQ(Scenes().ScenePath(3), "");
  EXPECT_EQ(Scenes().ScenePath(-1), "");
}

TEST_F(SceneTest, BootLoadsBuildIndexZero) {
  EXPECT_EQ(Active().Name(), "Menu");
  EXPECT_EQ(Active().BuildIndex(), 0);
  EXPECT_EQ(Active().Path(), "scenes/Menu.json");
  EXPECT_THAT(RootNames(Active()), ElementsAre("MenuRoot", "Keeper"));
  EXPECT_EQ(world->CountLogs(LogKind::Error), 0) << world->LogText();
  // Boot writes an event as well, and later counts of events have to include it.
  const auto events = world->TraceEvents("scene");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["name"], "Menu");
  EXPECT_EQ(events[0]["index"], 0);
}

TEST_F(SceneTest, ALoadReplacesTheActiveSceneAtTheStartOfTheNextFrame) {
  // Lets the Menu objects go through their first frame, so that TakeSteps can clear their start-up
  // steps.
  Step();
  const Ref<SceneObject> menuRoot = FindRoot(Active(), "MenuRoot");
  TakeSteps();

  EXPECT_TRUE(Scenes().LoadScene("Level"));
  EXPECT_TRUE(Scenes().HasPendingLoad());
  EXPECT_EQ(Active().Name(), "Menu") << "nothing changes before the next frame";
  EXPECT_TRUE(menuRoot);

  Step();
  EXPECT_FALSE(Scenes().HasPendingLoad());
  EXPECT_EQ(Active().Name(), "Level");
  EXPECT_EQ(Active().BuildIndex(), 1);
  EXPECT_FALSE(menuRoot);
  // The old scene's destruction steps come first, then the new one runs its steps in the same
  // frame; the old objects' memory goes at the end of that frame, like every destroyed object's.
  std::vector<std::string> steps = TakeSteps();
  // Four teardown steps, five from the new recorder's first frame and two releases make 11.
  // Asserted because the slices below would run past the end of a shorter list.
  ASSERT_EQ(steps.size(), 11u) << ::testing::PrintToString(steps);
  EXPECT_THAT(std::vector<std::string>(steps.begin(), steps.begin() + 4),
              UnorderedElementsAre("M:OnDisable", "M:OnDestroy", "K:OnDisable", "K:OnDestroy"));
  EXPECT_THAT(std::vector<std::string>(steps.begin() + 4, steps.begin() + 9),
              ElementsAre("L:Awake", "L:OnEnable", "L:Start", "L:Update", "L:LateUpdate"));
  EXPECT_THAT(std::vector<std::string>(steps.begin() + 9, steps.end()),
              UnorderedElementsAre("M:Freed", "K:Freed"));
}

TEST_F(SceneTest, ALoadAskedForDuringAFrameWaitsForTheNextFrame) {
  SceneObject* host = SceneObject::Create("Host");
  // Without this the component would go with Menu and could not report from the next scene.
  host->KeepAcrossScenes();
  host->AddComponent<Requester>()->Scene = "Level";
  Step();
  // The request was made in Update, before this LateUpdate, and Menu was still active.
  EXPECT_THAT(Steps(), Contains("late in Menu"));
  TakeSteps();
  Step();
  EXPECT_THAT(TakeSteps(), Contains("late in Level"));
}

struct LoadCase {
  int Index;
  const char* Name;  // used when index < 0
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base next to the one SceneTest already has.
class SceneLoadTest : public SceneTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SceneLoadTest, LoadsByIndexOrByName) {
  const LoadCase c = GetParam();
  EXPECT_TRUE(c.Index >= 0 ? Scenes().LoadScene(c.Index) : Scenes().LoadScene(std::string(c.Name)));
  Step();
  EXPECT_EQ(Active().Name(), "Level");
  EXPECT_EQ(Active().BuildIndex(), 1);
  EXPECT_THAT(RootNames(Active()), ElementsAre("LevelRoot"));
}

// Both rows mean the same entry of the build list; in the first the name is ignored.
INSTANTIATE_TEST_SUITE_P(IndexOrName, SceneLoadTest,
                         ::testing::Values(LoadCase{1, ""}, LoadCase{-1, "Level"}));

struct RefusedCase {
  int Index;
  const char* Name;  // used when index is NO_INDEX
  const char* InMessage;
};
// -1 is itself one of the refused indices, so the mark for "use the name" has to be a different
// value.
constexpr int NO_INDEX = -1000;

class RefusedLoadTest : public SceneTest, public ::testing::WithParamInterface<RefusedCase> {};

// A refused request returns false, leaves nothing pending and logs one error quoting what was
// asked for. The Step afterwards shows that nothing is applied late.
TEST_P(RefusedLoadTest, IsLoggedAndLeavesTheActiveSceneAlone) {
  const RefusedCase c = GetParam();
  const Ref<SceneObject> menuRoot = FindRoot(Active(), "MenuRoot");
  EXPECT_FALSE(c.Index != NO_INDEX ? Scenes().LoadScene(c.Index) : Scenes().LoadScene(std::string(c.Name)));
  EXPECT_FALSE(Scenes().HasPendingLoad());
  EXPECT_EQ(world->CountLogs(LogKind::Error), 1) << world->LogText();
  EXPECT_TRUE(world->HasLogContaining(LogKind::Error, c.InMessage)) << world->LogText();
  Step();
  EXPECT_EQ(Active().Name(), "Menu");
  EXPECT_TRUE(menuRoot);
}

// With three scenes the valid indices are 0 to 2, so -1 and 3 lie just outside either end.
INSTANTIATE_TEST_SUITE_P(Unknown, RefusedLoadTest,
                         ::testing::Values(RefusedCase{-1, "", "-1"}, RefusedCase{3, "", "3"},
                                           RefusedCase{NO_INDEX, "Nope", "Nope"},
                                           RefusedCase{NO_INDEX, "", "''"}));

TEST_F(SceneTest, TheLastLoadAskedForInAFrameWins) {
  Scenes().LoadScene(1);
  Scenes().LoadScene("Empty");
  Step();
  EXPECT_EQ(Active().Name(), "Empty");
  // One event comes from Boot and one from Empty; a load of Level would have made a third.
  EXPECT_EQ(world->TraceEvents("scene").size(), 2u) << "the first request never loads";
}

TEST_F(SceneTest, ActiveSceneChangedIsRaisedOnceTheNewObjectsAreAwake) {
  std::vector<std::string> seen;
  std::vector<std::string> stepsAtThatTime;
  Scenes().ActiveSceneChanged.Add([&](Scene& scene) {
    seen.push_back(scene.Name() + " with " + std::to_string(scene.RootCount()) + " objects");
    // A copy, because the log goes on growing in the same frame. It pins the event between Awake
    // and Start of the new objects.
    stepsAtThatTime = Steps();
  });
  Step();
  TakeSteps();
  Scenes().LoadScene("Level");
  Step();
  EXPECT_THAT(seen, ElementsAre("Level with 1 objects"));
  EXPECT_THAT(stepsAtThatTime, Contains("L:Awake"));
  EXPECT_THAT(stepsAtThatTime, Not(Contains("L:Start")));
}

TEST_F(SceneTest, KeptObjectsSurviveSceneChangesAndKeepRunning) {
  Step();
  SceneObject* keeper = FindRoot(Active(), "Keeper");
  SceneObject* keptChild = &keeper->GetNode().GetChild(0).GetSceneObject();
  const Ref<SceneObject> keeperRef = keeper, childRef = keptChild;
  const Ref<Recorder> recorder = keptChild->GetComponent<Recorder>();
  const Ref<SceneObject> menuRoot = FindRoot(Active(), "MenuRoot");

  keptChild->KeepAcrossScenes();  // keeps the top-level object above it
  // Asked for on the child, yet the whole tree moves, so both objects report the persistent scene
  // and Keeper is no longer a root of Menu.
  EXPECT_EQ(keeper->GetScene(), &Scenes().PersistentScene());
  EXPECT_EQ(keptChild->GetScene(), &Scenes().PersistentScene());
  EXPECT_THAT(RootNames(Active()), ElementsAre("MenuRoot"));
  TakeSteps();

  Scenes().LoadScene("Level");
  Step();
  Scenes().LoadScene("Empty");
  Step();
  EXPECT_TRUE(keeperRef);
  EXPECT_TRUE(childRef);
  ASSERT_TRUE(recorder);
  EXPECT_FALSE(menuRoot);
  // Three frames have run. The first one's K:Update was cleared from the log by TakeSteps, so the
  // count below is 2.
  EXPECT_EQ(recorder->Updates, 3);
  const std::vector<std::string> steps = TakeSteps();
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "K:Update"), 2);
  // Being kept must not look like a restart: no disabling and no second Awake.
  EXPECT_THAT(steps, Not(Contains("K:OnDisable")));
  EXPECT_THAT(steps, Not(Contains("K:Awake")));
  EXPECT_EQ(keeperRef->GetNode().ChildCount(), 1);
}

TEST_F(SceneTest, AnObjectMovedUnderAKeptObjectIsKeptWithIt) {
  SceneObject* kept = SceneObject::Create("Kept");
  kept->KeepAcrossScenes();
  SceneObject* menuRoot = FindRoot(Active(), "MenuRoot");
  // An object follows its new parent into that parent's scene, which takes it out of Menu before
  // the load.
  menuRoot->GetNode().SetParent(&kept->GetNode());
  EXPECT_EQ(menuRoot->GetScene(), &Scenes().PersistentScene());
  SceneObject* leaving = SceneObject::Create("Leaving", &kept->GetNode());
  // It loses its parent but not its scene, so it does not fall back to the active one.
  leaving->GetNode().MoveToTopLevel();
  EXPECT_EQ(leaving->GetScene(), &Scenes().PersistentScene()) << "the top level of the scene it is in";
  const Ref<SceneObject> menuRef = menuRoot;
  Scenes().LoadScene("Level");
  Step();
  EXPECT_TRUE(menuRef);
  // The one Step is the frame that applied the load, and the kept recorder was updated in it.
  EXPECT_EQ(menuRef->GetComponent<Recorder>()->Updates, 1);
}

TEST_F(SceneTest, EachLoadWritesASceneTraceEvent) {
  Scenes().LoadScene(1);
  Step();
  Scenes().LoadScene(0);
  Step();
  const auto events = world->TraceEvents("scene");
  ASSERT_EQ(events.size(), 3u);
  const std::vector<std::pair<std::string, int>> expected = {{"Menu", 0}, {"Level", 1}, {"Menu", 0}};
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i]["name"], expected[i].first);
    EXPECT_EQ(events[i]["index"], expected[i].second);
    // Boot is in frame 0 and each later load in the following frame, so an event's position equals
    // its frame number.
    EXPECT_EQ(events[i]["frame"], static_cast<int>(i)) << "applied in the frame after the request";
  }
}

// Asking for the scene that is already active is a real load. Old and new recorder share the label
// M, so the log holds the teardown of one and the start of the other.
TEST_F(SceneTest, ReloadingTheActiveSceneMakesFreshObjects) {
  Step();
  const Ref<SceneObject> before = FindRoot(Active(), "MenuRoot");
  TakeSteps();
  Scenes().LoadScene(0);
  Step();
  EXPECT_FALSE(before);
  EXPECT_NE(FindRoot(Active(), "MenuRoot"), nullptr);
  const std::vector<std::string> steps = TakeSteps();
  EXPECT_THAT(steps, Contains("M:OnDestroy"));
  EXPECT_THAT(steps, Contains("M:Awake"));
  EXPECT_THAT(steps, Contains("M:Start"));
}

// Create is given no scene. Empty has no roots of its own, so the new object must be the only one
// listed.
TEST_F(SceneTest, NewObjectsGoToTheActiveScene) {
  Scenes().LoadScene("Empty");
  Step();
  SceneObject* made = SceneObject::Create("Made");
  EXPECT_EQ(made->GetScene(), &Active());
  EXPECT_THAT(RootNames(Active()), ElementsAre("Made"));
}

}  // namespace
}  // namespace Engine
