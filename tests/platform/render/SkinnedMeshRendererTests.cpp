// Skinned mesh renderers: skinning matrices from bone poses and bind poses, and blend-shape weights
// (0..100) applied to the vertices.

#include <gtest/gtest.h>

#include <memory>

#include "platform/object/SceneObject.h"
#include "platform/render/Renderer.h"
#include "tests/support/TestWorld.h"

namespace {

using Engine::Quaternion;
using Engine::SceneObject;
using Engine::SkinnedMeshRenderer;
using Engine::Vector3;

// Compares per component, within 1e-4. A miss is recorded and the test goes on, so `what` has to
// tell the calls apart.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Two bones in a chain along +y, "Root" at the origin and "Tip" one unit up, and a mesh of three
// points: on the root, half way (half on each bone) and one unit above the tip. Two blend shapes.
class SkinFixture : public ::testing::Test {
 protected:
  // The pose built here equals the bind pose, so every test starts from an undeformed mesh and the
  // changes it makes are the whole deformation.
  SkinFixture() {
    mesh = std::make_unique<Engine::Mesh>();
    mesh->Vertices = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
    mesh->Normals = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    mesh->Indices = {0, 1, 2};
    // Each entry is four bone indices, then four weights that add up to 1. Unused slots have
    // weight 0 but still name bone 0, so looking up their matrix stays in range.
    mesh->BoneWeights = {
        {{0, 0, 0, 0}, {1, 0, 0, 0}}, {{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}};
    // The tip's bind pose undoes its rest position. Vertex (0, 2, 0) becomes (0, 1, 0) relative to
    // the bone, and the bone at height 1 brings it back to 2.
    mesh->BindPoses = {Engine::Matrix4x4::Identity(),
                       Engine::Matrix4x4::TRS({0, -1, 0}, Quaternion::Identity(), Vector3::One())};
    // "Smile" has position deltas and an empty list of normal deltas, "Frown" has both, so
    // blending must cope with either.
    mesh->BlendShapes = {{"Smile", {{0, 0, 0}, {0, 0, 2}, {0, 0, 0}}, {}},
                         {"Frown", {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 1, 0}, {0, 0, 0}, {0, 0, 0}}}};
    mesh->MarkChanged();
    root = SceneObject::Create("Root");
    tip = SceneObject::Create("Tip", &root->GetNode());
    tip->GetNode().SetLocalPosition({0, 1, 0});
    renderer = SceneObject::Create("Body")->AddComponent<SkinnedMeshRenderer>();
    renderer->SetMesh(mesh.get());
    // The order has to match BindPoses and the bone indices in BoneWeights: 0 is the root, 1 the
    // tip.
    renderer->SetBones({root, tip});
    renderer->SetRootBone(root);
  }

  // Where the renderer's skinning puts vertex i.
  Vector3 Skinned(int i) {
    // Asks for fresh matrices on each call, so a test can move a bone and measure again without
    // stepping the world. The result is the weighted sum of the vertex taken through each of its
    // four bones. It starts from the mesh's own vertices, so blend shapes play no part.
    const auto matrices = renderer->UpdateSkinningMatrices();
    const Engine::BoneWeight& w = mesh->BoneWeights[static_cast<size_t>(i)];
    Vector3 sum;
    for (size_t k = 0; k < 4; ++k)
      sum += matrices[w.Bones[k]].MultiplyPoint3x4(mesh->Vertices[static_cast<size_t>(i)]) * w.Weights[k];
    return sum;
  }

  Testing::TestWorld world;
  std::unique_ptr<Engine::Mesh> mesh;
  SceneObject* root = nullptr;
  SceneObject* tip = nullptr;
  SkinnedMeshRenderer* renderer = nullptr;
};

TEST_F(SkinFixture, AtTheBindPoseEveryVertexStaysWhereTheMeshHasIt) {
  for (int i = 0; i < 3; ++i)
    ExpectNear(Skinned(i), mesh->Vertices[static_cast<size_t>(i)], "vertex " + std::to_string(i));
}

// Vertex 2 is one unit above the tip; the turn makes that (-1, 0, 0) from the pivot at (0, 1, 0),
// so it lands at (-1, 1, 0). Vertex 1 lies on the pivot, where both bones agree, so averaging
// leaves it in place.
TEST_F(SkinFixture, ATipBoneTurnedAQuarterCarriesItsVerticesRoundItAndHalfOfTheShared) {
  tip->GetNode().SetLocalRotation(Quaternion::Euler(0, 0, 90));  // +y turns to -x
  ExpectNear(Skinned(0), {0, 0, 0}, "on the root only");
  ExpectNear(Skinned(2), {-1, 1, 0}, "on the tip only: one unit along the tip's turned up axis");
  ExpectNear(Skinned(1), {0, 1, 0}, "half and half, both at the tip's pivot");
  // Moving the whole rig moves every vertex with it.
  root->GetNode().SetPosition({3, 0, 0});
  // The tip is a child of the root, so x goes from -1 to 2.
  ExpectNear(Skinned(2), {2, 1, 0}, "after the root moved");
}

// Only the root is turned; the tip swings to (0, 0, 1) as its child, and its vertex goes one
// further.
TEST_F(SkinFixture, ARootBoneTurnedAQuarterTurnsTheWholeChain) {
  root->GetNode().SetLocalRotation(Quaternion::Euler(90, 0, 0));  // +y turns to +z
  ExpectNear(Skinned(2), {0, 0, 2}, "the top");
  ExpectNear(Skinned(1), {0, 0, 1}, "the middle");
}

// The lost bone's matrix becomes that of the renderer's object, with no bind pose applied: (0, 2,
// 0) moves by z = 5 and keeps its height of 2, where the tip's bind pose would have lowered it to
// 1.
TEST_F(SkinFixture, ADestroyedBoneLeavesItsVerticesWithTheRenderersObject) {
  renderer->GetNode().SetPosition({0, 0, 5});
  Engine::Object::Destroy(tip);
  ExpectNear(Skinned(2), {0, 2, 5}, "the tip's vertex follows the body");
}

TEST_F(SkinFixture, WeightsAreReadAndWrittenByIndexAndFoundByName) {
  EXPECT_EQ(renderer->BlendShapeCount(), 2);
  EXPECT_EQ(renderer->GetBlendShapeIndex("Frown"), 1);
  EXPECT_EQ(renderer->GetBlendShapeIndex("Wink"), -1);
  renderer->SetBlendShapeWeight(1, 40);
  EXPECT_EQ(renderer->GetBlendShapeWeight(1), 40);
  EXPECT_EQ(renderer->GetBlendShapeWeight(0), 0);
  // Below the range, the first index past it, and far outside: writes are ignored and reads give
  // 0.
  for (int outside : {-1, 2, 100}) {
    renderer->SetBlendShapeWeight(outside, 50);
    EXPECT_EQ(renderer->GetBlendShapeWeight(outside), 0) << outside;
  }
  // The ignored writes must not have reached a neighbouring weight.
  EXPECT_EQ(renderer->GetBlendShapeWeight(1), 40);
}

// Weights are percentages: 50 adds half of "Smile", so vertex 1 gains (0, 0, 1) from a delta of
// (0, 0, 2). Normals are summed in the same way and not normalised, hence (1, 1, 0).
TEST_F(SkinFixture, BlendedVerticesAddEachShapeScaledByItsWeight) {
  EXPECT_EQ(renderer->UpdateBlendedVertices(), nullptr);  // all at 0: the mesh's own vertices draw
  renderer->SetBlendShapeWeight(0, 50);
  renderer->SetBlendShapeWeight(1, 100);
  const Engine::BlendedVertices* blended = renderer->UpdateBlendedVertices();
  ASSERT_TRUE(blended);
  ExpectNear(blended->Positions[0], {1, 0, 0}, "frown at full weight");
  ExpectNear(blended->Positions[1], {0, 1, 1}, "smile at half weight");
  ExpectNear(blended->Positions[2], {0, 2, 0}, "untouched");
  ExpectNear(blended->Normals[0], {1, 1, 0}, "normal deltas too");
  EXPECT_EQ(mesh->Vertices[1], (Vector3{0, 1, 0})) << "the shared mesh keeps its vertices";

  // The number is copied before the next call, because reading it later through `blended` could
  // compare the result with itself.
  const uint64_t version = blended->Version;
  EXPECT_EQ(renderer->UpdateBlendedVertices()->Version, version) << "unchanged weights: no new version";
  renderer->SetBlendShapeWeight(0, 100);
  EXPECT_NE(renderer->UpdateBlendedVertices()->Version, version);
  ExpectNear(renderer->UpdateBlendedVertices()->Positions[1], {0, 1, 2}, "after the weight changed");
  renderer->SetBlendShapeWeight(0, 0);
  renderer->SetBlendShapeWeight(1, 0);
  // Back at 0 everywhere, the result is null again and not a stale blend.
  EXPECT_EQ(renderer->UpdateBlendedVertices(), nullptr);
}

// With neither mesh nor weights set, even index 0 is out of range, and both updates return nothing
// instead of failing.
TEST(SkinnedMeshRenderer, WithoutAMeshItHasTheWeightsItsDataLists) {
  Testing::TestWorld world;
  auto* renderer = SceneObject::Create("Face")->AddComponent<SkinnedMeshRenderer>();
  EXPECT_EQ(renderer->BlendShapeCount(), 0);
  renderer->SetBlendShapeWeight(0, 10);
  EXPECT_EQ(renderer->GetBlendShapeWeight(0), 0);
  EXPECT_TRUE(renderer->UpdateSkinningMatrices().empty());
  EXPECT_EQ(renderer->UpdateBlendedVertices(), nullptr);
}

}  // namespace
