// Copies of templates and scene objects.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {
namespace {

using EngineTests::AddRecorder;
using EngineTests::Near;
using EngineTests::Recorder;
using EngineTests::SameRotation;
using EngineTests::Steps;
using EngineTests::TakeSteps;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Nested as a record in a component, so that a reference one level below the component's own
// fields is exercised too.
struct Link {
  Ref<SceneObject> Target;
  int Weight = 0;
};

// References of every shape; its creation step logs what it sees.
class Linker : public Component {
 public:
  std::string Label;
  int Count = 0;
  Ref<SceneObject> Child;
  Ref<Recorder> Sibling;
  // Not set in the crate's text; a test points it at an object outside the copied tree.
  Ref<SceneObject> Outside;
  std::vector<Ref<SceneObject>> Many;
  // The type is qualified because the member takes the same name inside this class.
  Engine::Link Link;

 protected:
  void Awake() override {
    // Reads through the references, so the line shows whether they were already set when this step
    // ran; an unset one reads as none.
    Steps().push_back("Linker:Awake count=" + std::to_string(Count) + " child=" +
                      (Child ? Child->Name() : "none") + " sibling=" + (Sibling ? Sibling->Label : "none"));
  }
};

// Runs from the fixture's constructor for each of its tests, so the same names get registered
// again and again.
void RegisterTypes() {
  EngineTests::RegisterRecorder();
  TypeRegistry& r = TypeRegistry::Instance();
  // The strings are the keys used in the crate's text, such as weight inside link, so the two must
  // change together.
  r.Record<Link>("TestLink").Field("target", &Link::Target).Field("weight", &Link::Weight);
  r.Component<Linker>("TestLinker")
      .Field("label", &Linker::Label)
      .Field("count", &Linker::Count)
      .Field("child", &Linker::Child)
      .Field("sibling", &Linker::Sibling)
      .Field("outside", &Linker::Outside)
      .Field("many", &Linker::Many)
      .Field("link", &Linker::Link);
}

// One root with three children: Lid; Hidden, which is switched off; and Off, whose recorder is
// disabled. The ids serve the refs: 1 is the crate, 2 its recorder, 10 the lid and 11 the hidden
// child. An object that nothing refers to can go without an id, as the last child does.
constexpr const char* CRATE = R"({"objects": [
  {"id": 1, "name": "Crate", "tag": "Box", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
   "components": [
     {"id": 2, "type": "TestRecorder", "fields": {"label": "T"}},
     {"id": 3, "type": "TestLinker", "fields": {
        "label": "linker", "count": 7, "child": {"ref": 10}, "sibling": {"ref": 2},
        "many": [{"ref": 1}, {"ref": 10}], "link": {"target": {"ref": 11}, "weight": 4}}}],
   "children": [
     {"id": 10, "name": "Lid", "position": [0, 1, 0],
      "components": [{"type": "TestRecorder", "fields": {"label": "Lid"}}]},
     {"id": 11, "name": "Hidden", "active": false},
     {"name": "Off", "components": [{"type": "TestRecorder", "enabled": false, "fields": {"label": "Off"}}]}]}]})";

class InstantiateTest : public EngineTests::StepLogTest {
 protected:
  InstantiateTest() {
    RegisterTypes();
    content.Write("build_list.json", R"({"scenes": []})");
    content.WriteResource("Crate", CRATE);
    // Built last, once the types are registered and the files in its content directory are
    // written.
    world =
        std::make_unique<Testing::TestWorld>(Testing::TestWorldOptions{.ContentDirectory = content.Path()});
  }

  // Gives the template itself, not a copy, so a write through the pointer changes what later
  // copies are made from.
  SceneObject* Template() { return world->World().GetResources().Load<SceneObject>("Crate"); }
  static Node& Child(SceneObject& o, int i) { return o.GetNode().GetChild(i); }

  // Declared before the world, so it is destroyed after the world that was given its path.
  EngineTests::ContentDir content;
  std::unique_ptr<Testing::TestWorld> world;
};

TEST_F(InstantiateTest, TemplatesNeverRunTheirSteps) {
  SceneObject* crate = Template();
  ASSERT_NE(crate, nullptr) << world->LogText();
  EXPECT_EQ(world->CountLogs(LogKind::Error), 0) << world->LogText();
  // Three frames would bring a start and several updates if the template took part in play.
  world->Step(3);
  EXPECT_THAT(TakeSteps(), IsEmpty());
  EXPECT_FALSE(crate->GetComponent<Recorder>()->HasStarted());
}

TEST_F(InstantiateTest, ACopyRunsItsCreationStepsInsideTheCallWithItsReferencesInPlace) {
  SceneObject* copy = Instantiate(*Template());
  ASSERT_NE(copy, nullptr);
  // The linker already sees its child Lid, although Lid's own Awake comes later, so references are
  // in place before the children's steps. Off's recorder is disabled and gets Awake without
  // OnEnable; Hidden has no components to log anything.
  EXPECT_THAT(TakeSteps(), ElementsAre("T:Awake", "T:OnEnable", "Linker:Awake count=7 child=Lid sibling=T",
                                       "Lid:Awake", "Lid:OnEnable", "Off:Awake"));
  world->Step();
  // Off's recorder stays disabled, so it gets neither a start nor an update here.
  EXPECT_THAT(TakeSteps(), ElementsAre("T:Start", "Lid:Start", "T:Update", "Lid:Update", "T:LateUpdate",
                                       "Lid:LateUpdate"));
}

TEST_F(InstantiateTest, ACopyKeepsNamesTagsFlagsAndFields) {
  SceneObject* copy = Instantiate(*Template());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Crate");
  EXPECT_EQ(copy->Tag(), "Box");
  // With no parent given, the copy goes into the active scene.
  EXPECT_EQ(copy->GetScene(), &world->World().Scenes().ActiveScene());
  ASSERT_EQ(copy->GetNode().ChildCount(), 3);
  EXPECT_EQ(Child(*copy, 0).GetSceneObject().Name(), "Lid");
  EXPECT_TRUE(Near(Child(*copy, 0).LocalPosition(), {0, 1, 0}));
  EXPECT_FALSE(Child(*copy, 1).GetSceneObject().ActiveSelf());
  EXPECT_FALSE(Child(*copy, 2).GetSceneObject().GetComponent<Recorder>()->Enabled());
  const Linker* linker = copy->GetComponent<Linker>();
  ASSERT_NE(linker, nullptr);
  EXPECT_EQ(linker->Label, "linker");
  EXPECT_EQ(linker->Count, 7);
  EXPECT_EQ(linker->Link.Weight, 4);
}

TEST_F(InstantiateTest, ReferencesInsideTheCopiedTreePointIntoTheCopy) {
  SceneObject* original = Template();
  SceneObject* outsider = SceneObject::Create("Outsider");
  // Written to the template before copying, since the crate's text has no reference out of its own
  // tree.
  original->GetComponent<Linker>()->Outside = outsider;

  SceneObject* copy = Instantiate(*original);
  ASSERT_NE(copy, nullptr);
  const Linker* linker = copy->GetComponent<Linker>();
  SceneObject* lid = &Child(*copy, 0).GetSceneObject();
  SceneObject* hidden = &Child(*copy, 1).GetSceneObject();
  EXPECT_EQ(linker->Child.Get(), lid);
  EXPECT_EQ(linker->Sibling.Get(), copy->GetComponent<Recorder>());
  ASSERT_EQ(linker->Many.size(), 2u);
  // The text lists ids 1 and 10 here, so the entries must be the copy's own root and lid, in that
  // order.
  EXPECT_EQ(linker->Many[0].Get(), copy);
  EXPECT_EQ(linker->Many[1].Get(), lid);
  EXPECT_EQ(linker->Link.Target.Get(), hidden) << "references in nested records follow too";
  EXPECT_EQ(linker->Outside.Get(), outsider) << "references out of the tree stay";

  const Linker* source = original->GetComponent<Linker>();
  // Would fail if copying redirected the source's references instead of the copy's.
  EXPECT_EQ(source->Child.Get(), &Child(*original, 0).GetSceneObject()) << "the template is untouched";
}

TEST_F(InstantiateTest, ACopyOfAComponentReturnsTheCopysComponent) {
  const Linker* source = Template()->GetComponent<Linker>();
  Linker* copied = Instantiate(*source);
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, source);
  EXPECT_EQ(copied->Count, 7);
  // Many[0] refers to the root, so it must be the object that carries the copied component.
  // Copying a component therefore copies its whole object, and only the returned pointer differs.
  EXPECT_EQ(&copied->GetSceneObject(), copied->Many[0].Get());
}

// Has no entry in the type registry, so a copy leaves it out and logs an error.
class Unregistered : public Component {};

TEST_F(InstantiateTest, ACopyOfAComponentIsFoundPastComponentsThatAreNotCopied) {
  SceneObject* live = SceneObject::Create("Live");
  Recorder* gone = AddRecorder(*live, "Gone");
  live->AddComponent<Unregistered>();
  Linker* linker = live->AddComponent<Linker>();
  linker->Count = 5;
  Object::Destroy(gone);  // still on the object until the end of the frame, but not copied

  // The linker is third on the source but the only component on the copy, so looking it up by its
  // position on the source would miss it.
  Linker* copied = Instantiate(*linker);
  ASSERT_NE(copied, nullptr) << world->LogText();
  EXPECT_NE(copied, linker);
  EXPECT_EQ(copied->Count, 5);
  // Three on the source, less the destroyed recorder and the unregistered component, leaves 1.
  EXPECT_EQ(copied->GetSceneObject().ComponentCount(), 1);
  EXPECT_TRUE(world->HasLogContaining(LogKind::Error, "unregistered type")) << world->LogText();
}

TEST_F(InstantiateTest, CopyingADestroyedComponentIsRefused) {
  SceneObject* live = SceneObject::Create("Live");
  Linker* linker = live->AddComponent<Linker>();
  Object::Destroy(linker);
  // No frame has run since Destroy, so the component is still in memory and can be passed by
  // reference; it is refused because it is marked as destroyed.
  EXPECT_EQ(Instantiate(*linker), nullptr);
  EXPECT_EQ(world->CountLogs(LogKind::Error), 1) << world->LogText();
  // The one root is Live itself; a copy made and then abandoned would count as a second.
  EXPECT_EQ(world->World().Scenes().ActiveScene().RootCount(), 1) << "nothing was copied";
}

TEST_F(InstantiateTest, CopiesOfLiveObjectsAreIndependent) {
  SceneObject* original = SceneObject::Create("Live");
  AddRecorder(*original, "O");
  // Lets the original start and run a frame first. Both objects log under the label O, so a later
  // start can only be the copy's.
  world->Step();
  TakeSteps();

  SceneObject* copy = Instantiate(*original);
  EXPECT_THAT(TakeSteps(), ElementsAre("O:Awake", "O:OnEnable")) << "the copy's own creation steps";
  Object::Destroy(original);
  // Drops the original's teardown steps, leaving the next list to the frame alone.
  TakeSteps();
  world->Step();
  // The start and the updates are the copy's, which begins afresh although its source had started.
  // The freed line is the original's, released at the end of the frame.
  EXPECT_THAT(TakeSteps(), ElementsAre("O:Start", "O:Update", "O:LateUpdate", "O:Freed"));
  EXPECT_FALSE(copy->IsDestroyed());
}

TEST_F(InstantiateTest, ACopyUnderAParentJoinsTheParentsScene) {
  SceneObject* kept = SceneObject::Create("Kept");
  // Puts the parent in the persistent scene, so that following the parent gives a different result
  // from landing in the active scene.
  kept->KeepAcrossScenes();
  SceneObject* copy = Instantiate(*Template(), &kept->GetNode());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetNode().Parent(), &kept->GetNode());
  EXPECT_EQ(copy->GetScene(), &world->World().Scenes().PersistentScene());
  EXPECT_EQ(Child(*copy, 0).GetSceneObject().GetScene(), &world->World().Scenes().PersistentScene());
}

TEST_F(InstantiateTest, CopyingADestroyedObjectIsRefused) {
  SceneObject* doomed = SceneObject::Create("Doomed");
  Object::Destroy(doomed);
  EXPECT_EQ(Instantiate(*doomed), nullptr);
  // The refusal is reported, and only once.
  EXPECT_EQ(world->CountLogs(LogKind::Error), 1) << world->LogText();
}

// The three ways to call Instantiate on an object: without a parent, with a parent and false, and
// with a parent and true.
enum class Placement { TopLevel, UnderParentKeepingLocal, UnderParentKeepingWorld };

class InstantiatePoseTest : public ::testing::TestWithParam<Placement> {
 protected:
  Testing::TestWorld w;
};

// The original: a child at local (1, 0, 0), turned 90 about y, of a holder at (5, 0, 0) scaled by 2,
// so its world pose is (7, 0, 0), the same turn, and scale 2.
TEST_P(InstantiatePoseTest, TakesTheWorldPoseOrTheLocalValues) {
  SceneObject* holder = SceneObject::Create("Holder");
  holder->GetNode().SetLocalPosition({5, 0, 0});
  holder->GetNode().SetLocalScale({2, 2, 2});
  SceneObject* original = SceneObject::Create("Original", &holder->GetNode());
  original->GetNode().SetLocalPosition({1, 0, 0});
  original->GetNode().SetLocalEulerAngles({0, 90, 0});
  SceneObject* parent = SceneObject::Create("Parent");
  // Offset along y only, where the original's pose is 0, so a mix-up of local and world values
  // shows up in y.
  parent->GetNode().SetLocalPosition({0, 10, 0});

  const Quaternion turn = Quaternion::Euler(0, 90, 0);
  switch (GetParam()) {
    case Placement::TopLevel: {
      // Along x the holder's 5 plus its scale 2 times the local 1 gives 7. With no parent above
      // the copy, that world pose has to be stored in its own values.
      const Node& n = Instantiate(*original)->GetNode();
      EXPECT_EQ(n.Parent(), nullptr);
      EXPECT_TRUE(Near(n.Position(), {7, 0, 0}));
      EXPECT_TRUE(SameRotation(n.Rotation(), turn));
      EXPECT_TRUE(Near(n.LossyScale(), {2, 2, 2}));
      break;
    }
    case Placement::UnderParentKeepingLocal: {
      // The local values are kept and read under the new parent: (0, 10, 0) + (1, 0, 0) = (1, 10,
      // 0). The holder's scale of 2 no longer applies, so the scale is back to 1.
      const Node& n = Instantiate(*original, &parent->GetNode(), false)->GetNode();
      EXPECT_EQ(n.Parent(), &parent->GetNode());
      EXPECT_TRUE(Near(n.LocalPosition(), {1, 0, 0}));
      EXPECT_TRUE(Near(n.Position(), {1, 10, 0}));
      EXPECT_TRUE(Near(n.LossyScale(), {1, 1, 1}));
      break;
    }
    case Placement::UnderParentKeepingWorld: {
      const Node& n = Instantiate(*original, &parent->GetNode(), true)->GetNode();
      EXPECT_EQ(n.Parent(), &parent->GetNode());
      EXPECT_TRUE(Near(n.Position(), {7, 0, 0}));
      // The world position less the parent's: (7, 0, 0) - (0, 10, 0) = (7, -10, 0).
      EXPECT_TRUE(Near(n.LocalPosition(), {7, -10, 0}));
      EXPECT_TRUE(SameRotation(n.Rotation(), turn));
      EXPECT_TRUE(Near(n.LossyScale(), {2, 2, 2}));
      break;
    }
  }
}

// Each placement runs as a test of its own with a fresh world, so no copy is left over from
// another case.
INSTANTIATE_TEST_SUITE_P(Placements, InstantiatePoseTest,
                         ::testing::Values(Placement::TopLevel, Placement::UnderParentKeepingLocal,
                                           Placement::UnderParentKeepingWorld));

}  // namespace
}  // namespace Engine
