// Poses and the hierarchy of scene objects.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "EngineTestSupport.h"
#include "platform/object/Node.h"
#include "platform/object/SceneObject.h"

namespace Engine {
namespace {

using EngineTests::Near;
using EngineTests::SameRotation;
using ::testing::ElementsAre;

// Lists names in sibling order, so ElementsAre checks membership and order at once.
std::vector<std::string> ChildNames(const Node& n) {
  std::vector<std::string> names;
  for (int i = 0; i < n.ChildCount(); ++i)
    names.push_back(n.GetChild(i).GetSceneObject().Name());
  return names;
}

// The same for the top level of a scene, where the index runs over root objects instead of a
// node's children.
std::vector<std::string> RootNames(const Scene& scene) {
  std::vector<std::string> names;
  for (int i = 0; i < scene.RootCount(); ++i)
    names.push_back(scene.GetRoot(i)->Name());
  return names;
}

// GoogleTest builds a new fixture for each test, so each one gets its own TestWorld. The exact
// root lists expected below depend on that, since objects left over from another test would appear
// in them.
class NodeTest : public ::testing::Test {
 protected:
  // A parent at (1, 2, 3), turned 90 degrees about y, scaled by 2.
  Node& MakeParent(const char* name = "Parent") {
    // With no parent, the local values set here are also the world values. A child point (x, y, z)
    // ends up at (1 + 2z, 2 + 2y, 3 - 2x), which is the quickest way to check the numbers in the
    // tests below. Changing this pose changes those expectations.
    Node& n = SceneObject::Create(name)->GetNode();
    n.SetLocalPosition({1, 2, 3});
    n.SetLocalEulerAngles({0, 90, 0});
    n.SetLocalScale({2, 2, 2});
    return n;
  }
  // The child's local pose is left as created, so a test sets only the parts it cares about.
  Node& MakeChild(Node& parent, const char* name = "Child") {
    return SceneObject::Create(name, &parent)->GetNode();
  }
  Scene& ActiveScene() { return w.World().Scenes().ActiveScene(); }

  Testing::TestWorld w;
};

TEST_F(NodeTest, StartsAtTheOriginUnturnedAndUnscaled) {
  const Node& n = SceneObject::Create("Box")->GetNode();
  // Exact equality is used because these are starting values, with no arithmetic behind them that
  // could round.
  EXPECT_EQ(n.LocalPosition(), Vector3::Zero());
  EXPECT_EQ(n.LocalRotation(), Quaternion::Identity());
  EXPECT_EQ(n.LocalScale(), Vector3::One());
  EXPECT_EQ(n.Parent(), nullptr);
  EXPECT_EQ(n.ChildCount(), 0);
}

TEST_F(NodeTest, WorldPoseComposesTheParentsTranslationRotationAndScale) {
  Node& parent = MakeParent();
  Node& child = MakeChild(parent);
  child.SetLocalPosition({1, 0, 0});
  child.SetLocalEulerAngles({0, 0, 90});
  child.SetLocalScale({1, 3, 1});

  EXPECT_TRUE(Near(child.Position(), {1, 2, 1})) << "(1,0,0) scaled by 2 and turned onto -z";
  // The parent's rotation stands on the left because the child's own turn applies first.
  EXPECT_TRUE(SameRotation(child.Rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(0, 0, 90)));
  EXPECT_TRUE(Near(child.LossyScale(), {2, 6, 2}));
  EXPECT_TRUE(Near(child.EulerAngles(),
                   (Quaternion::Euler(0, 90, 0) * Quaternion::Euler(0, 0, 90)).EulerAngles(), 1e-3f));
  // The local point is scaled by 2 * 3 = 6 along y, then the child's z turn takes it to -x and the
  // parent's y turn to +z. That adds (0, 0, 6) to the child's position and gives (1, 2, 7).
  EXPECT_TRUE(Near(child.TransformPoint({0, 1, 0}), child.Position() + child.Rotation() * Vector3(0, 6, 0)));
  EXPECT_TRUE(Near(child.InverseTransformPoint(child.TransformPoint({0.5f, -1, 2})), {0.5f, -1, 2}));
}

TEST_F(NodeTest, SettingTheWorldPoseUnderAParentComputesTheLocalPose) {
  Node& parent = MakeParent();
  Node& child = MakeChild(parent);
  child.SetPosition({5, 2, 3});
  EXPECT_TRUE(Near(child.Position(), {5, 2, 3}));
  // The offset from the parent is (4, 0, 0). Undoing the turn makes it (0, 0, 4), and dividing by
  // the scale of 2 leaves (0, 0, 2).
  EXPECT_TRUE(Near(child.LocalPosition(), {0, 0, 2})) << "4 along world x is 2 along the parent's forward";
  child.SetRotation(Quaternion::Euler(0, 180, 0));
  EXPECT_TRUE(SameRotation(child.Rotation(), Quaternion::Euler(0, 180, 0)));
  // The parent already supplies 90 of the 180 degrees, so the local turn is the remaining 90.
  // Likewise 270 in the world leaves 180 below.
  EXPECT_TRUE(SameRotation(child.LocalRotation(), Quaternion::Euler(0, 90, 0)));
  child.SetEulerAngles({0, 270, 0});
  EXPECT_TRUE(SameRotation(child.LocalRotation(), Quaternion::Euler(0, 180, 0)));
}

struct DirectionCase {
  Vector3 Euler;
  Vector3 Forward, Up, Right;
};

// Parameterized tests need their own fixture type, so the world is declared again here instead of
// coming from NodeTest.
class NodeDirectionTest : public ::testing::TestWithParam<DirectionCase> {
 protected:
  Testing::TestWorld w;
};

TEST_P(NodeDirectionTest, ForwardUpAndRightFollowTheRotation) {
  const DirectionCase& c = GetParam();
  Node& n = SceneObject::Create("Box")->GetNode();
  n.SetEulerAngles(c.Euler);
  EXPECT_TRUE(Near(n.Forward(), c.Forward));
  EXPECT_TRUE(Near(n.Up(), c.Up));
  EXPECT_TRUE(Near(n.Right(), c.Right));
}

// Each row lists where the turn takes +z, +y and +x, in that order. For 90 about x, forward tips
// down to -y and up swings to +z, while right lies on the axis and stays.
INSTANTIATE_TEST_SUITE_P(Rotations, NodeDirectionTest,
                         ::testing::Values(DirectionCase{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
                                           DirectionCase{{0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
                                           DirectionCase{{90, 0, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
                                           DirectionCase{{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}));

TEST_F(NodeTest, EulerAnglesReadBackInZeroTo360) {
  Node& parent = MakeParent();
  Node& child = MakeChild(parent);
  child.SetLocalEulerAngles({-30, -45, -60});
  // Near compares the plain numbers, so -30 would not pass for 330 and the range itself is tested.
  EXPECT_TRUE(Near(child.LocalEulerAngles(), {330, 315, 300}, 1e-3f));
  child.SetEulerAngles({0, -10, 0});
  EXPECT_TRUE(Near(child.EulerAngles(), {0, 350, 0}, 1e-3f));
  // The world angle reads 350, and taking off the parent's 90 leaves 260.
  EXPECT_TRUE(Near(child.LocalEulerAngles(), {0, 260, 0}, 1e-3f));
}

TEST_F(NodeTest, ReparentingKeepsTheWorldPoseWhenAsked) {
  Node& parent = MakeParent();
  Node& child = MakeChild(parent);
  child.SetLocalPosition({1, 1, 0});
  child.SetLocalEulerAngles({10, 20, 30});
  Node& other = SceneObject::Create("Other")->GetNode();
  other.SetLocalPosition({-4, 0, 0});
  other.SetLocalEulerAngles({0, 0, 45});
  other.SetLocalScale({0.5f, 0.5f, 0.5f});

  // The world pose is recorded before the move because it is computed through the parent, which
  // SetParent replaces.
  const Vector3 position = child.Position();
  const Quaternion rotation = child.Rotation();
  const Vector3 scale = child.LossyScale();
  child.SetParent(&other, true);
  EXPECT_EQ(child.Parent(), &other);
  EXPECT_TRUE(Near(child.Position(), position));
  EXPECT_TRUE(SameRotation(child.Rotation(), rotation));
  EXPECT_TRUE(Near(child.LossyScale(), scale));
  // The world scale of 2 divided by the new parent's 0.5 gives 4. Both parents scale evenly on the
  // three axes, so the world scale can be kept exactly even though the nodes are turned.
  EXPECT_TRUE(Near(child.LocalScale(), {4, 4, 4}));
  // The node must leave the old parent's list as well as join the new one, or it would be reached
  // twice when walking the hierarchy.
  EXPECT_EQ(parent.ChildCount(), 0);
  EXPECT_THAT(ChildNames(other), ElementsAre("Child"));
}

TEST_F(NodeTest, ReparentingKeepsTheLocalValuesOtherwise) {
  Node& parent = MakeParent();
  Node& child = MakeChild(parent);
  child.SetLocalPosition({1, 1, 0});
  child.SetLocalEulerAngles({10, 20, 30});
  Node& other = SceneObject::Create("Other")->GetNode();
  other.SetLocalPosition({-4, 0, 0});

  child.SetParent(&other, false);
  EXPECT_TRUE(Near(child.LocalPosition(), {1, 1, 0}));
  EXPECT_TRUE(Near(child.LocalEulerAngles(), {10, 20, 30}, 1e-3f));
  // The new parent is neither turned nor scaled, so the world position is just (-4, 0, 0) + (1, 1,
  // 0).
  EXPECT_TRUE(Near(child.Position(), {-3, 1, 0}));
}

TEST_F(NodeTest, MovingToTheTopLevelWithAndWithoutTheWorldPose) {
  Node& parent = MakeParent();
  Node& kept = MakeChild(parent, "Kept");
  Node& local = MakeChild(parent, "Local");
  kept.SetLocalPosition({1, 0, 0});
  local.SetLocalPosition({1, 0, 0});
  const Vector3 world = kept.Position();

  // Called without an argument, the world pose is kept, at (1, 2, 1). Passing false keeps the
  // local numbers instead, so the second node jumps to (1, 0, 0).
  kept.MoveToTopLevel();
  local.MoveToTopLevel(false);
  EXPECT_EQ(kept.Parent(), nullptr);
  EXPECT_TRUE(Near(kept.Position(), world));
  EXPECT_TRUE(Near(local.Position(), {1, 0, 0}));
  EXPECT_EQ(kept.GetSceneObject().GetScene(), &ActiveScene());
  // Nodes join the end of the root list in the order they were moved. Sibling indices count there
  // too, so the last one has index 2.
  EXPECT_THAT(RootNames(ActiveScene()), ElementsAre("Parent", "Kept", "Local"));
  EXPECT_EQ(local.SiblingIndex(), 2);
}

TEST_F(NodeTest, SiblingIndexOrdersChildren) {
  Node& parent = MakeParent();
  Node& a = MakeChild(parent, "A");
  MakeChild(parent, "B");
  Node& c = MakeChild(parent, "C");
  EXPECT_THAT(ChildNames(parent), ElementsAre("A", "B", "C"));
  EXPECT_EQ(c.SiblingIndex(), 2);

  c.SetAsFirstSibling();
  EXPECT_THAT(ChildNames(parent), ElementsAre("C", "A", "B"));
  a.SetAsLastSibling();
  EXPECT_THAT(ChildNames(parent), ElementsAre("C", "B", "A"));
  // The index is the node's place after the move: taking A out of C, B, A leaves C, B, and putting
  // it back at 1 gives C, A, B.
  a.SetSiblingIndex(1);
  EXPECT_THAT(ChildNames(parent), ElementsAre("C", "A", "B"));
  a.SetSiblingIndex(99);
  EXPECT_THAT(ChildNames(parent), ElementsAre("C", "B", "A")) << "out-of-range indices clamp";
  a.SetSiblingIndex(-5);
  EXPECT_THAT(ChildNames(parent), ElementsAre("A", "C", "B"));
  EXPECT_EQ(a.SiblingIndex(), 0);
  // Comparing addresses shows that reordering moved the same nodes, not copies with equal names.
  EXPECT_EQ(&parent.GetChild(1), &c);
}

TEST_F(NodeTest, RefusesToParentANodeUnderItselfOrItsDescendants) {
  Node& parent = MakeParent();
  Node& child = MakeChild(parent);
  // Either call would close a loop in the parent links, and a walk up to the root would then have
  // no end. Each refusal logs one error and leaves the hierarchy as it was, which the checks below
  // confirm.
  parent.SetParent(&child);
  parent.SetParent(&parent);
  EXPECT_EQ(w.CountLogs(LogKind::Error), 2) << w.LogText();
  EXPECT_EQ(parent.Parent(), nullptr);
  EXPECT_EQ(child.Parent(), &parent);
  EXPECT_THAT(RootNames(ActiveScene()), ElementsAre("Parent"));
}

TEST_F(NodeTest, HierarchyQueries) {
  Node& parent = MakeParent();
  Node& child = MakeChild(parent);
  Node& grandchild = MakeChild(child, "Grandchild");
  EXPECT_EQ(&grandchild.Root(), &parent);
  EXPECT_TRUE(grandchild.IsChildOf(parent));
  // A node counts as a child of itself, and the relation reaches through any depth, so a caller
  // that wants strict descendants must rule out the node itself.
  EXPECT_TRUE(grandchild.IsChildOf(grandchild));
  EXPECT_FALSE(parent.IsChildOf(child));
  EXPECT_EQ(parent.FindChild("Child"), &child);
  EXPECT_EQ(parent.FindChild("Grandchild"), nullptr) << "direct children only";
}

TEST_F(NodeTest, TranslateAndRotateInSelfOrWorldSpace) {
  Node& n = SceneObject::Create("Box")->GetNode();
  n.SetEulerAngles({0, 90, 0});
  n.Translate({0, 0, 1});
  EXPECT_TRUE(Near(n.Position(), {1, 0, 0})) << "forward of a node turned onto +x";
  // World space adds the offset unturned, so z grows by 1 and the x from the first move stays.
  n.Translate({0, 0, 1}, Space::World);
  EXPECT_TRUE(Near(n.Position(), {1, 0, 1}));

  n.Rotate({90, 0, 0});  // about its own x, which is world -z
  EXPECT_TRUE(SameRotation(n.Rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0)));
  // The rotation is put back so that both spaces start from the same turn. A self rotation
  // multiplies on the right of the current one and a world rotation on the left, which is why the
  // two expected products have swapped factors.
  n.SetRotation(Quaternion::Euler(0, 90, 0));
  n.Rotate({90, 0, 0}, Space::World);
  EXPECT_TRUE(SameRotation(n.Rotation(), Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 90, 0)));
}

TEST_F(NodeTest, DirectionTransformsIgnorePosition) {
  Node& parent = MakeParent();
  // The result keeps length 1 although the parent scales by 2, so direction transforms leave out
  // scale as well as position.
  EXPECT_TRUE(Near(parent.TransformDirection({0, 0, 1}), {1, 0, 0}));
  EXPECT_TRUE(Near(parent.InverseTransformDirection({1, 0, 0}), {0, 0, 1}));
}

}  // namespace
}  // namespace Engine
