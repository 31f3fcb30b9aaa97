// Materials and the renderers' shared and own materials: a texture swapped on an own copy shows
// only on its renderer.

#include <gtest/gtest.h>

#include <memory>

#include "platform/object/SceneObject.h"
#include "platform/render/Renderer.h"
#include "tests/support/TestWorld.h"

namespace {

using Engine::Material;
using Engine::MeshRenderer;
using Engine::SceneObject;
using Engine::SkinnedMeshRenderer;
using Engine::Texture;

class MaterialFixture : public ::testing::Test {
 protected:
  MaterialFixture() {
    auto& resources = World.World().GetResources();
    Normal = resources.Adopt(std::make_unique<Texture>());
    Broken = resources.Adopt(std::make_unique<Texture>());
    Skin = resources.Adopt(std::make_unique<Material>());
    Skin->SetName("Skin");
    Skin->SetTexture("_BaseMap", Normal);
  }

  Testing::TestWorld World;
  Texture* Normal = nullptr;
  Texture* Broken = nullptr;
  Material* Skin = nullptr;
};

TEST_F(MaterialFixture, ATextureSwappedOnAnOwnCopyLeavesTheSharedMaterialAndOtherRenderersAlone) {
  auto* body = SceneObject::Create("Body")->AddComponent<SkinnedMeshRenderer>();
  auto* other = SceneObject::Create("Other")->AddComponent<MeshRenderer>();
  body->SetSharedMaterial(Skin);
  other->SetSharedMaterial(Skin);

  Material* own = body->GetMaterial();
  ASSERT_NE(own, Skin);
  EXPECT_EQ(own->Name(), "Skin (Instance)");
  EXPECT_EQ(own->GetTexture("_BaseMap"), Normal) << "the copy starts as the shared material";
  own->SetTexture("_BaseMap", Broken);
  EXPECT_EQ(body->GetMaterial(), own) << "later reads give the same copy";
  EXPECT_EQ(body->SharedMaterial()->MainTexture(), Broken) << "the renderer draws its copy";
  EXPECT_EQ(Skin->GetTexture("_BaseMap"), Normal);
  EXPECT_EQ(other->SharedMaterial()->MainTexture(), Normal);

  own->SetTexture("_BaseMap", Normal);  // restored, as after a break
  EXPECT_EQ(body->SharedMaterial()->MainTexture(), Normal);
}

TEST_F(MaterialFixture, TheMainTextureIsBaseMapElseMainTexAndTheMainColourHasTwoNames) {
  Material legacy;
  legacy.SetTexture("_MainTex", Broken);
  EXPECT_EQ(legacy.MainTexture(), Broken);
  EXPECT_EQ(legacy.GetTexture("_BaseMap"), nullptr) << "texture names stay exact";
  legacy.SetTexture("_BaseMap", Normal);
  EXPECT_EQ(legacy.MainTexture(), Normal);

  Material m;
  m.SetColor("_Color", {1, 0, 0, 1});
  EXPECT_EQ(m.Color, (Engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(m.GetColor("_BaseColor"), (Engine::Color{1, 0, 0, 1}));
  m.SetColor("_RimColor", {0, 0, 1, 1});
  EXPECT_EQ(m.GetColor("_RimColor"), (Engine::Color{0, 0, 1, 1}));
  EXPECT_EQ(m.GetColor("_Missing"), Engine::Color::White());
  const std::unique_ptr<Material> copy = m.Clone();
  EXPECT_EQ(copy->GetColor("_RimColor"), (Engine::Color{0, 0, 1, 1}));
  EXPECT_EQ(copy->Shader, m.Shader);
}

}  // namespace
