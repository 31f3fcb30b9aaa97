// Objects, references, destruction, scene object flags and component searches.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/object/ObjectTable.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"

namespace Engine {
namespace {

using EngineTests::AddRecorder;
using EngineTests::Recorder;
using EngineTests::TakeSteps;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Small object trees are built in a test world and checked for what references, destruction,
// active flags and component searches report about them. Destroying takes effect at once for
// references and searches, while memory is released at the end of the frame, so tests call Step
// where that moment matters. Recorder components write their lifecycle steps to a log that
// TakeSteps returns and empties; tests drain it after setup so that the next comparison covers the
// action alone. The small component classes differ only in inheritance, which is what the lookups
// by type depend on.
class Marker : public Component {};
class Special : public Marker {};  // found by searches for Marker too
// Not related to Marker, so a search or a cast for one must not yield the other.
class Other : public Component {};

class ObjectModelTest : public EngineTests::StepLogTest {
 protected:
  // Create is given no world, yet its objects turn up in this world's active scene, as the
  // RootCount checks show. GoogleTest constructs the fixture anew for each test, so no objects
  // carry over.
  Testing::TestWorld w;
};

TEST_F(ObjectModelTest, RefIsEmptyWhenNeverSet) {
  Ref<SceneObject> never;
  Ref<SceneObject> null = nullptr;
  EXPECT_FALSE(never);
  EXPECT_EQ(never.Get(), nullptr);
  EXPECT_TRUE(never == nullptr);
  EXPECT_TRUE(never == null) << "two empty references are equal";
  // An empty reference still has a handle, and looking it up has to answer null instead of hitting
  // some slot.
  EXPECT_EQ(Object::Find(never.Handle()), nullptr);
}

// A reference never turns into a raw pointer by itself (raw pointers must not cross a frame); it
// reads as a bool only where one is asked for.
static_assert(!std::is_convertible_v<Ref<SceneObject>, SceneObject*>);
// An implicit conversion would let a reference slip into arithmetic or integer comparisons as 0 or
// 1. Conditions still work through the explicit conversion checked next.
static_assert(!std::is_convertible_v<Ref<SceneObject>, bool>);
static_assert(std::is_constructible_v<bool, Ref<SceneObject>>);

// Destruction has two stages: references empty inside Destroy, memory goes when the frame ends.
// The raw pointer may be used between the two, but not after the Step.
TEST_F(ObjectModelTest, RefEmptiesTheMomentItsTargetIsDestroyed) {
  SceneObject* box = SceneObject::Create("Box");
  Ref<SceneObject> ref = box;
  Ref<SceneObject> copy = ref;
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref.Get(), box);
  EXPECT_TRUE(ref == box);

  Object::Destroy(box);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(copy);
  EXPECT_TRUE(box->IsDestroyed());
  EXPECT_TRUE(Object::IsNone(box));
  EXPECT_EQ(w.World().Scenes().ActiveScene().RootCount(), 1) << "freed only at the end of the frame";
  w.Step();
  EXPECT_EQ(w.World().Scenes().ActiveScene().RootCount(), 0);
  EXPECT_FALSE(ref);
}

// A slot index alone does not identify an object. Once the slot belongs to a newcomer, the old
// handle must find nothing rather than the newcomer.
TEST_F(ObjectModelTest, RefStaysEmptyWhenItsSlotIsReused) {
  SceneObject* first = SceneObject::Create("First");
  const Ref<SceneObject> stale = first;
  // Taken before Destroy, because the Step below frees the object and it cannot be asked any more.
  const ObjectHandle handle = first->Handle();
  Object::Destroy(first);
  w.Step();
  std::vector<Ref<SceneObject>> fresh;
  for (int i = 0; i < 8; ++i)
    fresh.emplace_back(SceneObject::Create("Fresh"));
  bool reused = false;
  for (const auto& r : fresh)
    reused |= r.Handle().Index == handle.Index;
  // Without a reuse the checks that follow would prove nothing, so the test insists that one of
  // the eight new objects got the old index.
  EXPECT_TRUE(reused) << "the freed slot is handed out again";
  EXPECT_FALSE(stale);
  EXPECT_EQ(Object::Find(handle), nullptr);
  for (const auto& r : fresh)
    EXPECT_TRUE(r);
}

// Derived to base converts implicitly; the way back needs Cast, which looks at the target's actual
// type. Here base points at a Special, so the cast to Special gives the same address and the cast
// to Other gives an empty reference.
TEST_F(ObjectModelTest, RefConvertsToBaseTypesAndCastsBack) {
  SceneObject* box = SceneObject::Create("Box");
  Special* special = box->AddComponent<Special>();
  const Ref<Special> derived = special;
  const Ref<Component> base = derived;
  EXPECT_EQ(base.Get(), special);
  EXPECT_EQ(Ref<Special>::Cast(base).Get(), special);
  EXPECT_EQ(Ref<Other>::Cast(base).Get(), nullptr) << "a cast to another type is empty";
  // From here on the type would still fit, but a cast from an emptied reference is empty too.
  Object::Destroy(special);
  EXPECT_EQ(Ref<Special>::Cast(base).Get(), nullptr);
}

// Destroy runs the teardown steps for the whole subtree before it returns, the parent's ahead of
// the grandchild's. Child has no recorder, so just P and G show up in the log.
TEST_F(ObjectModelTest, DestroyingAnObjectTakesItsChildrenAndComponentsWithIt) {
  SceneObject* parent = SceneObject::Create("Parent");
  SceneObject* child = SceneObject::Create("Child", &parent->GetNode());
  SceneObject* grandchild = SceneObject::Create("Grandchild", &child->GetNode());
  const Ref<Recorder> onParent = AddRecorder(*parent, "P");
  const Ref<Recorder> onGrandchild = AddRecorder(*grandchild, "G");
  const Ref<SceneObject> childRef = child, grandchildRef = grandchild;
  w.Step();
  TakeSteps();

  Object::Destroy(parent);
  EXPECT_FALSE(onParent);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(grandchildRef);
  EXPECT_FALSE(onGrandchild);
  EXPECT_THAT(TakeSteps(), ElementsAre("P:OnDisable", "P:OnDestroy", "G:OnDisable", "G:OnDestroy"));

  w.Step();
  // The order of release is left open, unlike the order of the teardown steps above.
  EXPECT_THAT(TakeSteps(), UnorderedElementsAre("P:Freed", "G:Freed")) << "no further steps, then freed";
  EXPECT_EQ(w.World().Scenes().ActiveScene().RootCount(), 0);
}

TEST_F(ObjectModelTest, DestroyingAComponentLeavesItsObject) {
  SceneObject* box = SceneObject::Create("Box");
  Recorder* recorder = AddRecorder(*box, "R");
  box->AddComponent<Marker>();
  w.Step();
  TakeSteps();

  Object::Destroy(recorder);
  EXPECT_THAT(TakeSteps(), ElementsAre("R:OnDisable", "R:OnDestroy"));
  // The recorder's memory is still there until the Step, so the search has to pass over it.
  EXPECT_EQ(box->GetComponent<Recorder>(), nullptr) << "a destroyed component is not found any more";
  EXPECT_NE(box->GetComponent<Marker>(), nullptr);
  w.Step();
  EXPECT_THAT(TakeSteps(), ElementsAre("R:Freed"));
  // Two components were added; the count is read after the Step, once the recorder has been freed.
  EXPECT_EQ(box->ComponentCount(), 1);
  EXPECT_FALSE(box->IsDestroyed());
}

TEST_F(ObjectModelTest, DestroyingTwiceOrDestroyingNothingIsHarmless) {
  SceneObject* box = SceneObject::Create("Box");
  AddRecorder(*box, "R");
  TakeSteps();
  Object::Destroy(nullptr);
  Object::Destroy(box);
  // The second call comes in the same frame, while the object still has its memory. It must not
  // run the teardown again: the exact list below allows each step once.
  Object::Destroy(box);
  EXPECT_THAT(TakeSteps(), ElementsAre("R:OnDisable", "R:OnDestroy"));
  w.Step();
  EXPECT_THAT(TakeSteps(), ElementsAre("R:Freed"));
}

// Object and component take one entry each, hence before + 2. Comparing with a starting count
// keeps the test independent of what is alive already. No Step follows Destroy, so both entries
// are given back by the call itself.
TEST_F(ObjectModelTest, LiveObjectCountFollowsCreationAndRelease) {
  const size_t before = ObjectTable::LiveCount();
  SceneObject* box = SceneObject::Create("Box");
  box->AddComponent<Marker>();
  EXPECT_EQ(ObjectTable::LiveCount(), before + 2);
  Object::Destroy(box);
  EXPECT_EQ(ObjectTable::LiveCount(), before) << "handles go at once";
}

TEST_F(ObjectModelTest, NameAndTag) {
  SceneObject* box = SceneObject::Create("Box");
  EXPECT_EQ(box->Name(), "Box");
  EXPECT_EQ(box->Tag(), "Untagged");
  box->SetName("Crate");
  box->SetTag("Player");
  EXPECT_EQ(box->Name(), "Crate");
  EXPECT_TRUE(box->CompareTag("Player"));
  EXPECT_FALSE(box->CompareTag("Untagged"));
}

struct ActiveCase {
  bool Grandparent, Parent, Self;
};

class ActiveInHierarchyTest : public ::testing::TestWithParam<ActiveCase> {
 protected:
  Testing::TestWorld w;
};

// ActiveSelf gives back the object's own flag whatever lies above it, while ActiveInHierarchy
// combines the flags up the chain. With {true, false, true} the leaf's own flag is on, yet leaf
// and middle are both inactive in the hierarchy.
TEST_P(ActiveInHierarchyTest, NeedsTheObjectAndEveryAncestorActive) {
  const ActiveCase c = GetParam();
  SceneObject* top = SceneObject::Create("Top");
  SceneObject* middle = SceneObject::Create("Middle", &top->GetNode());
  SceneObject* leaf = SceneObject::Create("Leaf", &middle->GetNode());
  top->SetActive(c.Grandparent);
  middle->SetActive(c.Parent);
  leaf->SetActive(c.Self);
  EXPECT_EQ(leaf->ActiveSelf(), c.Self);
  EXPECT_EQ(leaf->ActiveInHierarchy(), c.Grandparent && c.Parent && c.Self);
  EXPECT_EQ(middle->ActiveInHierarchy(), c.Grandparent && c.Parent);
}

// Each level is switched off alone in one row, so a check that ignored that level would fail
// there.
INSTANTIATE_TEST_SUITE_P(Flags, ActiveInHierarchyTest,
                         ::testing::Values(ActiveCase{true, true, true}, ActiveCase{true, true, false},
                                           ActiveCase{true, false, true}, ActiveCase{false, true, true},
                                           ActiveCase{false, false, false}));

TEST_F(ObjectModelTest, GetAndAddComponentsByType) {
  SceneObject* box = SceneObject::Create("Box");
  EXPECT_EQ(box->GetComponent<Marker>(), nullptr);
  Marker* marker = box->AddComponent<Marker>();
  Special* special = box->AddComponent<Special>();
  // Called on a component, AddComponent adds to the object that component sits on, which is why
  // other ends up in box at index 2.
  Other* other = special->AddComponent<Other>();
  EXPECT_EQ(&marker->GetSceneObject(), box);
  EXPECT_EQ(&other->GetSceneObject(), box);
  // Special is a Marker too, so both components match and the order of adding decides.
  EXPECT_EQ(box->GetComponent<Marker>(), marker) << "the first match in order of adding";
  EXPECT_EQ(box->GetComponent<Special>(), special);
  EXPECT_EQ(marker->GetComponent<Other>(), other);
  EXPECT_EQ(box->GetComponent<Component>(), marker);
  std::vector<Marker*> markers;
  // The vector's element type chooses what is searched for, and derived classes count as matches.
  box->GetComponents(markers);
  EXPECT_THAT(markers, ElementsAre(marker, special));
  EXPECT_EQ(box->ComponentCount(), 3);
  EXPECT_EQ(&box->GetComponentAt(2), other);
}

// Root(Marker) -> Middle(inactive, Special) -> Leaf(Other); Root -> Side(Special)
class ComponentSearchTest : public ::testing::Test {
 protected:
  // Middle is switched off last, after the components are in place. Leaf is then inactive through
  // its parent although its own flag is on, while side stays active.
  ComponentSearchTest() {
    root = SceneObject::Create("Root");
    middle = SceneObject::Create("Middle", &root->GetNode());
    leaf = SceneObject::Create("Leaf", &middle->GetNode());
    side = SceneObject::Create("Side", &root->GetNode());
    onRoot = root->AddComponent<Marker>();
    onMiddle = middle->AddComponent<Special>();
    onLeaf = leaf->AddComponent<Other>();
    onSide = side->AddComponent<Special>();
    middle->SetActive(false);
  }
  // As a member it exists before the constructor body runs, which already creates objects.
  Testing::TestWorld w;
  // No test of this fixture steps the world, so these pointers stay usable, even onSide after its
  // Destroy.
  SceneObject *root, *middle, *leaf, *side;
  Marker* onRoot;
  Special *onMiddle, *onSide;
  Other* onLeaf;
};

TEST_F(ComponentSearchTest, InParentLooksAtTheObjectThenItsAncestors) {
  EXPECT_EQ(side->GetComponentInParent<Special>(), onSide) << "the object itself first";
  // onSide is a Special and thereby a Marker, so it matches before the search climbs to onRoot.
  EXPECT_EQ(side->GetComponentInParent<Marker>(), onSide);
  EXPECT_EQ(onSide->GetComponentInParent<Other>(), nullptr);
  // The default search accepts components on active objects only, so middle has to be on for it
  // and leaf to count.
  middle->SetActive(true);
  EXPECT_EQ(onLeaf->GetComponentInParent<Special>(), onMiddle);
  EXPECT_EQ(leaf->GetComponentInParent<Marker>(), onMiddle) << "the nearest ancestor wins";
}

TEST_F(ComponentSearchTest, InParentSkipsInactiveObjectsUnlessAsked) {
  EXPECT_EQ(leaf->GetComponentInParent<Other>(), nullptr) << "the leaf is inactive through its parent";
  EXPECT_EQ(leaf->GetComponentInParent<Other>(true), onLeaf);
  EXPECT_EQ(leaf->GetComponentInParent<Special>(true), onMiddle);
  // An inactive object is passed over but does not end the climb. The Special on middle would
  // match as a Marker, yet the search goes past it and arrives at root.
  EXPECT_EQ(leaf->GetComponentInParent<Marker>(), onRoot) << "the active root is still searched";
}

// The visiting order is root, middle, leaf, side: a child's whole subtree comes before the next
// child.
TEST_F(ComponentSearchTest, InChildrenSearchesDepthFirstAndSkipsInactiveUnlessAsked) {
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), onRoot) << "the object itself first";
  EXPECT_EQ(root->GetComponentInChildren<Special>(), onSide) << "the inactive middle is skipped";
  EXPECT_EQ(root->GetComponentInChildren<Special>(true), onMiddle) << "depth first, in child order";
  EXPECT_EQ(root->GetComponentInChildren<Other>(), nullptr);
  EXPECT_EQ(onRoot->GetComponentInChildren<Other>(true), onLeaf);
  EXPECT_EQ(middle->GetComponentInChildren<Special>(), nullptr) << "an inactive object finds nothing";
  std::vector<Marker*> all;
  root->GetComponentsInChildren(all, true);
  // onLeaf is an Other and is left out; the rest appear in visiting order.
  EXPECT_THAT(all, ElementsAre(onRoot, onMiddle, onSide));
  std::vector<Marker*> active;
  root->GetComponentsInChildren(active);
  EXPECT_THAT(active, ElementsAre(onRoot, onSide));
}

// No Step follows the Destroy, so the component is still in memory and each search must skip it.
// From root no Special is left, because the other one sits on the inactive middle; from side the
// search moves on to onRoot.
TEST_F(ComponentSearchTest, SearchesSkipDestroyedComponents) {
  Object::Destroy(onSide);
  EXPECT_EQ(root->GetComponentInChildren<Special>(), nullptr);
  EXPECT_EQ(side->GetComponentInParent<Marker>(), onRoot);
  std::vector<Special*> found;
  side->GetComponents(found);
  EXPECT_THAT(found, IsEmpty());
}

}  // namespace
}  // namespace Engine
