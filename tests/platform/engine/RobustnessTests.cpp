// Misuse and hostile input that must fail soft: destroyed targets, objects created while a scene
// goes, throwing handlers and listeners, templates that name themselves, numbers out of range,
// content paths that leave the content folder.

#include <gtest/gtest.h>

#include "platform/audio/engine/AudioClipAsset.h"
#include "platform/loop/World.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/EngineTypes.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"
#include "tests/platform/engine/EngineTestSupport.h"

using namespace Engine;
using namespace EngineTests;

namespace {

// Creates an object with a recorder at the top level of the active scene when it is destroyed.
class Spawner : public Component {
 protected:
  // Called while the scene is being torn down, so the scene gains a new root in the middle of its
  // own destruction.
  void OnDestroy() override { AddRecorder(*SceneObject::Create("spawned"), "spawned"); }
};

// A timed sequence whose local touches its component when the sequence's frame goes.
class Guarded : public Component {
 public:
  // Written by the coroutine and by the destructor of its local, so the coroutine's frame has to
  // be released while this component still exists.
  bool Busy = false;
  // The loop has no exit, so the local is destroyed only when the suspended frame is released from
  // outside.
  Routine Work() {
    struct Finally {
      Guarded* Owner;
      // Runs when the coroutine frame is destroyed, even if it is suspended at the co_await. Had
      // the component's memory gone first, this would write through a dangling pointer.
      ~Finally() { Owner->Busy = false; }
    } finally{this};
    Busy = true;
    for (;;)
      co_await NextFrame{};
  }
};

// The zero defaults double as expected values: a refused number leaves its field as it was.
struct Numbers {
  int I = 0;
  uint8_t Small = 0;
  float F = 0;
};

class HoldsNumbers : public Component {
 public:
  Numbers N;
};

class Robustness : public StepLogTest {
 protected:
  // The content has to be in place before the world is made on it and booted. Boot loads the first
  // entry of the build list, so tests begin in the empty scene A.
  Robustness() {
    content.WriteBuildList({"A", "B"});
    content.WriteScene("A", R"({"objects": []})");
    content.WriteScene("B", R"({"objects": []})");
    w = std::make_unique<Testing::TestWorld>(Testing::TestWorldOptions{.ContentDirectory = content.Path()});
    w->World().Boot();
  }
  // Members are destroyed in reverse order, so the world goes before the content it was built on.
  ContentDir content;
  // A pointer, because the world can only be made after the constructor body has written the
  // content.
  std::unique_ptr<Testing::TestWorld> w;
};

}  // namespace

// The caller still gets a component, not null, but one that is already destroyed. It has no Awake
// or OnEnable; its release is the only step logged.
TEST_F(Robustness, AComponentAddedToADestroyedObjectNeverRuns) {
  SceneObject* o = SceneObject::Create("gone");
  Object::Destroy(o);
  Recorder* r = AddRecorder(*o, "late");
  EXPECT_TRUE(r->IsDestroyed());
  EXPECT_TRUE(w->HasLogContaining(LogKind::Error, "destroyed"));
  w->Step(2);
  EXPECT_TRUE(TakeSteps() == std::vector<std::string>{"late:Freed"});
}

TEST_F(Robustness, NothingMovesUnderADestroyedParent) {
  SceneObject* parent = SceneObject::Create("parent");
  Object::Destroy(parent);
  // The parent's memory lasts until the frame ends, so its node can still be named here. The child
  // is made without a parent and outlives both Steps instead of going down with it.
  SceneObject* child = SceneObject::Create("child", &parent->GetNode());
  EXPECT_EQ(child->GetNode().Parent(), nullptr);
  EXPECT_TRUE(w->HasLogContaining(LogKind::Error, "destroyed"));
  AddRecorder(*child, "c");
  w->Step(2);
  EXPECT_FALSE(child->IsDestroyed());
}

TEST_F(Robustness, ObjectsCreatedWhileASceneGoesGoWithIt) {
  SceneObject::Create("spawner")->AddComponent<Spawner>();
  SceneManager::Current().LoadScene("B");
  w->Step(3);
  EXPECT_EQ(SceneManager::Current().ActiveScene().Name(), "B");
  EXPECT_EQ(SceneManager::Current().ActiveScene().RootCount(), 0);
  // Awake and OnEnable run on creation, then the teardown reaches the new object as well. It gets
  // no Start and leaves no root behind in B.
  EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"spawned:Awake", "spawned:OnEnable", "spawned:OnDisable",
                                                   "spawned:OnDestroy", "spawned:Freed"}));
}

// The closing check only confirms the scene change. What matters is that the destructor inside
// Work can still write to its owner when the frame goes.
TEST_F(Robustness, ASequenceOfAnUnloadedSceneIsReleasedWhileItsComponentStillExists) {
  auto* g = SceneObject::Create("worker")->AddComponent<Guarded>();
  g->StartRoutine(g->Work());
  w->Step();
  SceneManager::Current().LoadScene("B");
  w->Step(2);  // the sequence's frame goes at the end of the frame, before the scene's memory
  EXPECT_EQ(SceneManager::Current().ActiveScene().Name(), "B");
}

// The exception is thrown while the change is under way. The change has to complete all the same,
// and the exception's text must reach the log.
TEST_F(Robustness, AThrowingSceneChangeHandlerIsLoggedAndTheLoopGoesOn) {
  const auto id =
      SceneManager::Current().ActiveSceneChanged.Add([](Scene&) { throw std::runtime_error("handler"); });
  SceneManager::Current().LoadScene("B");
  w->Step(2);
  SceneManager::Current().ActiveSceneChanged.Remove(id);
  EXPECT_EQ(SceneManager::Current().ActiveScene().Name(), "B");
  EXPECT_TRUE(w->HasLogContaining(LogKind::Exception, "handler"));
}

TEST_F(Robustness, AThrowingLogListenerSilencesNobody) {
  const int id = Log::AddListener([](LogKind, std::string_view) { throw std::runtime_error("listener"); });
  // Listeners are called from within the logging call, so an exception let through would surface
  // in whatever code happened to log. The world's own capture must still receive the message.
  EXPECT_NO_THROW(Log::Warning("first"));
  Log::RemoveListener(id);
  Log::Warning("second");
  EXPECT_TRUE(w->HasLogContaining(LogKind::Warning, "first"));
  EXPECT_TRUE(w->HasLogContaining(LogKind::Warning, "second"));
}

// Filling the field means loading the template it names, which is the one being loaded. The cycle
// is reported, the template is still returned, and just the inner reference stays empty.
TEST_F(Robustness, ATemplateThatNamesItselfIsReportedNotLoadedForever) {
  TypeRegistry::Instance().Component<Recorder>("TestRecorder");
  content.WriteResource("Loop", R"({"objects": [{"name": "Loop", "children": [
      {"name": "inner", "components": [{"type": "TestRecorder"}]}],
      "components": [{"type": "TestLoopRef", "fields": {"again": {"asset": "Loop"}}}]}]})");
  struct LoopRef : Component {
    Ref<SceneObject> Again;
  };
  TypeRegistry::Instance().Component<LoopRef>("TestLoopRef").Field("again", &LoopRef::Again);
  SceneObject* loop = Resources::Current().Load<SceneObject>("Loop");
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(w->HasLogContaining(LogKind::Error, "refers to itself"));
  EXPECT_FALSE(loop->GetComponent<LoopRef>()->Again);
}

// 1e300 fits neither int nor float, and 300 is above the 255 a uint8_t can hold. Each refusal logs
// its own error and none stops the others, hence three errors and three fields still at 0.
TEST_F(Robustness, NumbersOutOfRangeAreErrorsNamingTheField) {
  auto& r = TypeRegistry::Instance();
  r.Record<Numbers>("TestNumbers")
      .Field("i", &Numbers::I)
      .Field("small", &Numbers::Small)
      .Field("f", &Numbers::F);
  r.Component<HoldsNumbers>("TestHoldsNumbers").Field("n", &HoldsNumbers::N);
  const auto roots =
      SceneLoader::LoadText(R"({"objects": [{"name": "N", "components": [{"type": "TestHoldsNumbers",
      "fields": {"n": {"i": 1e300, "small": 300, "f": 1e300}}}]}]})",
                            "numbers.json", SceneManager::Current().ActiveScene());
  ASSERT_EQ(roots.size(), 1u);
  const Numbers& n = roots[0]->GetComponent<HoldsNumbers>()->N;
  EXPECT_EQ(n.I, 0);
  EXPECT_EQ(n.Small, 0);
  EXPECT_EQ(n.F, 0.0f);
  EXPECT_EQ(w->CountLogs(LogKind::Error), 3) << w->LogText();
  // The message joins the name given to LoadText, the object's name and the dotted path: n from
  // the component, i from the record inside it.
  EXPECT_TRUE(w->HasLogContaining(LogKind::Error, "numbers.json: object 'N', field 'n.i'")) << w->LogText();
  // Drops the three earlier errors so that the last check can match only what the second text
  // causes.
  w->ClearCaptures();
  // 2.5 is well within the range of int; the error is about the fraction.
  SceneLoader::LoadText(R"({"objects": [{"name": "M", "components": [{"type": "TestHoldsNumbers",
      "fields": {"n": {"i": 2.5}}}]}]})",
                        "whole.json", SceneManager::Current().ActiveScene());
  EXPECT_TRUE(w->HasLogContaining(LogKind::Error, "whole number")) << w->LogText();
}

TEST_F(Robustness, ContentPathsStayInsideTheContentFolder) {
  RegisterEngineTypes();
  const Resources& res = Resources::Current();
  EXPECT_TRUE(res.ContentFile("sounds/a.wav"));
  // The third path starts inside the folder, goes one level down and two up, and so ends outside.
  // Looking at how a path begins is therefore not enough.
  for (const char* bad : {"/etc/passwd", "../outside.wav", "sounds/../../x.wav", ""}) {
    EXPECT_FALSE(res.ContentFile(bad)) << bad;
  }
  // The same rule applies when the path comes from a resource: the asset object is still made but
  // holds no clip, and the error names the object and the field.
  content.WriteResource("Stolen", R"({"type": "AudioClip", "fields": {"file": "/etc/passwd"}})");
  auto* clip = Resources::Current().Load<AudioClipAsset>("Stolen");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Clip(), nullptr);
  EXPECT_TRUE(w->HasLogContaining(LogKind::Error, "object 'Stolen', field 'file'")) << w->LogText();
}
