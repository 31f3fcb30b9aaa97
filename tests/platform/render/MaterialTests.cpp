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

// The two textures have no path and are told apart only by address. The world's resources own them
// and the shared material, so the raw pointers hold as long as the world does.
class MaterialFixture : public ::testing::Test {
 protected:
  MaterialFixture() {
    auto& resources = world.World().GetResources();
    normal = resources.Adopt(std::make_unique<Texture>());
    broken = resources.Adopt(std::make_unique<Texture>());
    skin = resources.Adopt(std::make_unique<Material>());
    skin->SetName("Skin");
    skin->SetTexture("_BaseMap", normal);
  }

  Testing::TestWorld world;
  Texture* normal = nullptr;
  Texture* broken = nullptr;
  Material* skin = nullptr;
};

TEST_F(MaterialFixture, ATextureSwappedOnAnOwnCopyLeavesTheSharedMaterialAndOtherRenderersAlone) {
  auto* body = SceneObject::Create("Body")->AddComponent<SkinnedMeshRenderer>();
  auto* other = SceneObject::Create("Other")->AddComponent<MeshRenderer>();
  body->SetSharedMaterial(skin);
  other->SetSharedMaterial(skin);

  // The first call clones the shared material and puts the clone on this renderer, so from here
  // SharedMaterial on body returns the copy while other still returns skin.
  Material* own = body->GetMaterial();
  ASSERT_NE(own, skin);
  EXPECT_EQ(own->Name(), "Skin (Instance)");
  EXPECT_EQ(own->GetTexture("_BaseMap"), normal) << "the copy starts as the shared material";
  own->SetTexture("_BaseMap", broken);
  EXPECT_EQ(body->GetMaterial(), own) << "later reads give the same copy";
  EXPECT_EQ(body->SharedMaterial()->MainTexture(), broken) << "the renderer draws its copy";
  // The swap must not reach the original, or other would show the broken texture too.
  EXPECT_EQ(skin->GetTexture("_BaseMap"), normal);
  EXPECT_EQ(other->SharedMaterial()->MainTexture(), normal);

  own->SetTexture("_BaseMap", normal);  // restored, as after a break
  EXPECT_EQ(body->SharedMaterial()->MainTexture(), normal);
}

TEST_F(MaterialFixture, TheMainTextureIsBaseMapElseMainTexAndTheMainColourHasTwoNames) {
  Material legacy;
  legacy.SetTexture("_MainTex", broken);
  EXPECT_EQ(legacy.MainTexture(), broken);
  EXPECT_EQ(legacy.GetTexture("_BaseMap"), nullptr) << "texture names stay exact";
  // _MainTex is still set here, so this shows that _BaseMap wins when both are present.
  legacy.SetTexture("_BaseMap", normal);
  EXPECT_EQ(legacy.MainTexture(), normal);

  Material m;
  // _Color and _BaseColor both lead to the Color field, so a value set under one name is read back
  // under the other.
  m.SetColor("_Color", {1, 0, 0, 1});
  EXPECT_EQ(m.Color, (Engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(m.GetColor("_BaseColor"), (Engine::Color{1, 0, 0, 1}));
  m.SetColor("_RimColor", {0, 0, 1, 1});
  EXPECT_EQ(m.GetColor("_RimColor"), (Engine::Color{0, 0, 1, 1}));
  // A colour that was not set reads as white instead of failing.
  EXPECT_EQ(m.GetColor("_Missing"), Engine::Color::White());
  // The clone has to carry the colours kept by name as well as the plain fields.
  const std::unique_ptr<Material> copy = m.Clone();
  EXPECT_EQ(copy->GetColor("_RimColor"), (Engine::Color{0, 0, 1, 1}));
  EXPECT_EQ(copy->Shader, m.Shader);
}

}  // namespace
