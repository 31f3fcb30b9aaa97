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

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Two bones in a chain along +y, "Root" at the origin and "Tip" one unit up, and a mesh of three
// points: on the root, half way (half on each bone) and one unit above the tip. Two blend shapes.
class SkinFixture : public ::testing::Test {
 protected:
  SkinFixture() {
    Mesh = std::make_unique<Engine::Mesh>();
    Mesh->Vertices = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
    Mesh->Normals = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    Mesh->Indices = {0, 1, 2};
    Mesh->BoneWeights = {
        {{0, 0, 0, 0}, {1, 0, 0, 0}}, {{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}};
    Mesh->BindPoses = {Engine::Matrix4x4::Identity(),
                       Engine::Matrix4x4::TRS({0, -1, 0}, Quaternion::Identity(), Vector3::One())};
    Mesh->BlendShapes = {{"Smile", {{0, 0, 0}, {0, 0, 2}, {0, 0, 0}}, {}},
                         {"Frown", {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 1, 0}, {0, 0, 0}, {0, 0, 0}}}};
    Mesh->MarkChanged();
    Root = SceneObject::Create("Root");
    Tip = SceneObject::Create("Tip", &Root->GetNode());
    Tip->GetNode().SetLocalPosition({0, 1, 0});
    Renderer = SceneObject::Create("Body")->AddComponent<SkinnedMeshRenderer>();
    Renderer->SetMesh(Mesh.get());
    Renderer->SetBones({Root, Tip});
    Renderer->SetRootBone(Root);
  }

  // Where the renderer's skinning puts vertex i.
  Vector3 Skinned(int i) {
    const auto matrices = Renderer->UpdateSkinningMatrices();
    const Engine::BoneWeight& w = Mesh->BoneWeights[static_cast<size_t>(i)];
    Vector3 sum;
    for (size_t k = 0; k < 4; ++k)
      sum += matrices[w.Bones[k]].MultiplyPoint3x4(Mesh->Vertices[static_cast<size_t>(i)]) * w.Weights[k];
    return sum;
  }

  Testing::TestWorld World;
  std::unique_ptr<Engine::Mesh> Mesh;
  SceneObject* Root = nullptr;
  SceneObject* Tip = nullptr;
  SkinnedMeshRenderer* Renderer = nullptr;
};

TEST_F(SkinFixture, AtTheBindPoseEveryVertexStaysWhereTheMeshHasIt) {
  for (int i = 0; i < 3; ++i)
    ExpectNear(Skinned(i), Mesh->Vertices[static_cast<size_t>(i)], "vertex " + std::to_string(i));
}

TEST_F(SkinFixture, ATipBoneTurnedAQuarterCarriesItsVerticesRoundItAndHalfOfTheShared) {
  Tip->GetNode().SetLocalRotation(Quaternion::Euler(0, 0, 90));  // +y turns to -x
  ExpectNear(Skinned(0), {0, 0, 0}, "on the root only");
  ExpectNear(Skinned(2), {-1, 1, 0}, "on the tip only: one unit along the tip's turned up axis");
  ExpectNear(Skinned(1), {0, 1, 0}, "half and half, both at the tip's pivot");
  // Moving the whole rig moves every vertex with it.
  Root->GetNode().SetPosition({3, 0, 0});
  ExpectNear(Skinned(2), {2, 1, 0}, "after the root moved");
}

TEST_F(SkinFixture, ARootBoneTurnedAQuarterTurnsTheWholeChain) {
  Root->GetNode().SetLocalRotation(Quaternion::Euler(90, 0, 0));  // +y turns to +z
  ExpectNear(Skinned(2), {0, 0, 2}, "the top");
  ExpectNear(Skinned(1), {0, 0, 1}, "the middle");
}

TEST_F(SkinFixture, ADestroyedBoneLeavesItsVerticesWithTheRenderersObject) {
  Renderer->GetNode().SetPosition({0, 0, 5});
  Engine::Object::Destroy(Tip);
  ExpectNear(Skinned(2), {0, 2, 5}, "the tip's vertex follows the body");
}

TEST_F(SkinFixture, WeightsAreReadAndWrittenByIndexAndFoundByName) {
  EXPECT_EQ(Renderer->BlendShapeCount(), 2);
  EXPECT_EQ(Renderer->GetBlendShapeIndex("Frown"), 1);
  EXPECT_EQ(Renderer->GetBlendShapeIndex("Wink"), -1);
  Renderer->SetBlendShapeWeight(1, 40);
  EXPECT_EQ(Renderer->GetBlendShapeWeight(1), 40);
  EXPECT_EQ(Renderer->GetBlendShapeWeight(0), 0);
  for (int outside : {-1, 2, 100}) {
    Renderer->SetBlendShapeWeight(outside, 50);
    EXPECT_EQ(Renderer->GetBlendShapeWeight(outside), 0) << outside;
  }
  EXPECT_EQ(Renderer->GetBlendShapeWeight(1), 40);
}

TEST_F(SkinFixture, BlendedVerticesAddEachShapeScaledByItsWeight) {
  EXPECT_EQ(Renderer->UpdateBlendedVertices(), nullptr);  // all at 0: the mesh's own vertices draw
  Renderer->SetBlendShapeWeight(0, 50);
  Renderer->SetBlendShapeWeight(1, 100);
  const Engine::BlendedVertices* blended = Renderer->UpdateBlendedVertices();
  ASSERT_TRUE(blended);
  ExpectNear(blended->Positions[0], {1, 0, 0}, "frown at full weight");
  ExpectNear(blended->Positions[1], {0, 1, 1}, "smile at half weight");
  ExpectNear(blended->Positions[2], {0, 2, 0}, "untouched");
  ExpectNear(blended->Normals[0], {1, 1, 0}, "normal deltas too");
  EXPECT_EQ(Mesh->Vertices[1], (Vector3{0, 1, 0})) << "the shared mesh keeps its vertices";

  const uint64_t version = blended->Version;
  EXPECT_EQ(Renderer->UpdateBlendedVertices()->Version, version) << "unchanged weights: no new version";
  Renderer->SetBlendShapeWeight(0, 100);
  EXPECT_NE(Renderer->UpdateBlendedVertices()->Version, version);
  ExpectNear(Renderer->UpdateBlendedVertices()->Positions[1], {0, 1, 2}, "after the weight changed");
  Renderer->SetBlendShapeWeight(0, 0);
  Renderer->SetBlendShapeWeight(1, 0);
  EXPECT_EQ(Renderer->UpdateBlendedVertices(), nullptr);
}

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
