// The item kinds: holders, template objects placed under a node, materials and textures applied
// to renderers (shared slots against per-object copies).

#include <gtest/gtest.h>

#include "platform/scene/EngineTypes.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/object/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "progression/CustomizationMaterial.h"
#include "progression/CustomizationSceneObject.h"
#include "progression/CustomizationTexture.h"
#include "progression/ShopModule.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TestWorld.h"

using namespace KelTemplateNamespace;
using Engine::Material;
using Engine::MeshRenderer;
using Engine::Renderer;
using Engine::Texture;
using Testing::ContentFixture;
using Testing::TestWorld;

namespace {

// An engine-only world with a few materials, textures and a hat template as content.
class ItemWorld {
 public:
  ItemWorld() {
    // The types are registered before anything is loaded, because the resources name their classes
    // as text, such as "Material" or "MeshRenderer".
    Engine::RegisterEngineTypes();
    ShopModule::RegisterType();
    // Red has both texture properties, Green lists none and Blue has only _BaseMap. The texture
    // tests rely on this difference to reach the fallback property.
    Content.WriteResource("Test/Red", R"({"type": "Material", "fields": {"color": [1, 0, 0],
        "textures": [{"name": "_MainTex"}, {"name": "_BaseMap"}]}})");
    Content.WriteResource("Test/Green", R"({"type": "Material", "fields": {"color": [0, 1, 0]}})");
    Content.WriteResource("Test/Blue",
                          R"({"type": "Material", "fields": {"textures": [{"name": "_BaseMap"}]}})");
    Content.WriteResource("Test/Freckles",
                          R"({"type": "Texture", "fields": {"path": "images/freckles.png"}})");
    Content.WriteResource("Test/Tattoo", R"({"type": "Texture", "fields": {"path": "images/tattoo.png"}})");
    // The position 9, 9, 9 appears in no expected pose, so a copy that kept it would be noticed.
    // The child shows whether the whole tree is copied.
    Content.WriteResource("Test/Hat Model", R"({"objects": [{"name": "Hat Model", "position": [9, 9, 9],
        "components": [{"type": "MeshRenderer", "fields": {"m_Materials": [{"asset": "Test/Red"}]}}],
        "children": [{"name": "Brim", "position": [0, 0.1, 0]}]}]})");
    // Built last, when the directory it is pointed at already holds the resources above.
    World = std::make_unique<TestWorld>(Testing::TestWorldOptions{.ContentDirectory = Content.Directory()});
  }

  // Loading a name again must give the same object, since the tests compare pointers that come
  // from separate calls.
  template <class T>
  T* Load(const std::string& name) {
    return Engine::Resources::Current().Load<T>(name);
  }
  // An item of `type` with the given fields besides its ID and price.
  template <class T>
  T* Item(const std::string& name, const std::string& type, const std::string& fields) {
    // The name serves as resource name and as m_ID, so each item in a world needs a name of its
    // own. `fields` is raw JSON without a leading comma: the comma is added here, and left out
    // when there are no fields, so that the text stays valid.
    Content.WriteResource(name, R"({"type": ")" + type + R"(", "fields": {"m_ID": ")" + name +
                                    R"(", "m_Price": 10)" + (fields.empty() ? "" : ", " + fields) + "}}");
    return Load<T>(name);
  }
  // The renderer sits on a new object of its own and gets the materials as shared ones, so it
  // starts without any copies. An empty list gives a renderer without slots.
  Renderer* MakeRenderer(const std::vector<Material*>& materials) {
    Renderer* renderer = Engine::SceneObject::Create("Body")->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterials(materials);
    return renderer;
  }
  Material* Red() { return Load<Material>("Test/Red"); }
  Material* Green() { return Load<Material>("Test/Green"); }
  Material* Blue() { return Load<Material>("Test/Blue"); }

  // Declared before World and therefore destroyed after it, so the content directory outlasts the
  // world that reads from it.
  ContentFixture Content;
  // Held by pointer because the constructor has to write the resources before the world can be
  // built.
  std::unique_ptr<TestWorld> World;
};

// Builds one element of an m_materials list, with the material named as an asset. For "Test/Red"
// and 1 the result is {"Material": {"engineObject": {"asset": "Test/Red"}}, "MaterialIndex": 1}.
std::string MaterialEntry(const std::string& material, int index) {
  return R"({"Material": {"engineObject": {"asset": ")" + material + R"("}}, "MaterialIndex": )" +
         std::to_string(index) + "}";
}

// An entry whose object is loaded by path; a path that names nothing yields none without a load error.
std::string MaterialPathEntry(const std::string& path, int index) {
  return R"({"Material": {"resourcesPath": ")" + path + R"("}, "MaterialIndex": )" + std::to_string(index) +
         "}";
}

// `more` is placed unchanged behind the index, so it has to bring its own leading comma.
std::string TextureEntry(const std::string& texture, int index, const std::string& more = "") {
  return R"({"Texture": {"engineObject": {"asset": ")" + texture + R"("}}, "MaterialIndex": )" +
         std::to_string(index) + more + "}";
}

}  // namespace

// A holder can name its object directly or by path, and the type asked for decides whether the
// object itself, its component or the component's owner is returned. Whatever does not fit gives
// null.
TEST(CustomizationObjectHolder, GetObjectConvertsBetweenTemplateAndComponentOrLoadsByPath) {
  ItemWorld w;
  Engine::SceneObject* hat = w.Load<Engine::SceneObject>("Test/Hat Model");
  ASSERT_NE(hat, nullptr);
  auto* renderer = hat->GetComponent<MeshRenderer>();

  CustomizationObjectHolder byObject{.EngineObject = hat};
  EXPECT_EQ(byObject.GetObject<Engine::SceneObject>(), hat);
  EXPECT_EQ(byObject.GetObject<MeshRenderer>(), renderer) << "a template object stands for its component";
  EXPECT_EQ(byObject.GetObject<Renderer>(), renderer);
  EXPECT_EQ(byObject.GetObject<Engine::SkinnedMeshRenderer>(), nullptr) << "it has no such component";
  EXPECT_EQ(byObject.GetObject<Material>(), nullptr);

  CustomizationObjectHolder byComponent{.EngineObject = renderer};
  EXPECT_EQ(byComponent.GetObject<Engine::SceneObject>(), hat) << "a component stands for its object";
  EXPECT_EQ(byComponent.GetObject<MeshRenderer>(), renderer);

  // The path leads to the very same template as the direct reference, not to a second one.
  CustomizationObjectHolder byPath{.ResourcesPath = "Test/Hat Model"};
  EXPECT_EQ(byPath.GetObject<Engine::SceneObject>(), hat);
  EXPECT_EQ(byPath.GetObject<Renderer>(), renderer);
  EXPECT_EQ(CustomizationObjectHolder{.ResourcesPath = "Test/Red"}.GetObject<Material>(), w.Red());
  EXPECT_EQ(CustomizationObjectHolder{.ResourcesPath = "Test/Red"}.GetObject<Texture>(), nullptr)
      << "another type";
  EXPECT_EQ(CustomizationObjectHolder{.ResourcesPath = "Test/Nothing"}.GetObject<Material>(), nullptr);
  EXPECT_EQ(CustomizationObjectHolder{}.GetObject<Material>(), nullptr);

  // An object that is gone leaves the path to answer.
  Material* doomed = Engine::Resources::Current().Adopt(std::make_unique<Material>());
  // Both ways are filled in; the direct reference wins for as long as its object exists.
  CustomizationObjectHolder gone{.EngineObject = doomed, .ResourcesPath = "Test/Green"};
  EXPECT_EQ(gone.GetObject<Material>(), doomed);
  Engine::Object::Destroy(doomed);
  // The world is not stepped after Destroy, so the holder must regard the object as gone at once.
  EXPECT_EQ(gone.GetObject<Material>(), w.Green());
  // The lookups above that found nothing must have done so without logging an error.
  EXPECT_EQ(w.World->CountLogs(Engine::LogKind::Error), 0) << w.World->LogText();
}

TEST(CustomizationSceneObject, InstantiatePlacesACopyUnderTheParentWithTheItemsLocalPose) {
  ItemWorld w;
  // The template is given by path, while position, rotation and scale belong to the item and take
  // the place of the template's own.
  auto* hat = w.Item<CustomizationSceneObject>("Test/Hat", "CustomizationSceneObject",
                                               R"("m_template": {"resourcesPath": "Test/Hat Model"},
                                                 "m_position": [0, 0.2, 0.05], "m_rotation": [0, 90, 0],
                                                 "m_scale": [2, 2, 2])");
  ASSERT_NE(hat, nullptr) << w.World->LogText();
  Engine::SceneObject* head = Engine::SceneObject::Create("Head");
  head->GetNode().SetPosition({5, 1, 0});

  Engine::Node* copy = hat->Instantiate(&head->GetNode());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(&copy->GetSceneObject(), hat->Template()) << "a copy, not the template";
  EXPECT_EQ(copy->Parent(), &head->GetNode());
  EXPECT_EQ(copy->GetSceneObject().Name(), "Test/Hat Model") << "templates are named by their resource";
  EXPECT_EQ(copy->LocalPosition(), (Engine::Vector3{0, 0.2f, 0.05f}));
  // Compared with a tolerance, as an angle read back from a rotation can carry rounding.
  EXPECT_NEAR(copy->LocalEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(copy->LocalScale(), (Engine::Vector3{2, 2, 2}));
  // The head stands at x = 5 and the item adds 0. Had the template's 9 been kept, the copy would
  // stand at 14.
  EXPECT_NEAR(copy->Position().x, 5, 1e-5) << "the template's own position is not kept";
  ASSERT_EQ(copy->ChildCount(), 1);
  EXPECT_EQ(copy->GetChild(0).GetSceneObject().Name(), "Brim");
  auto* renderer = copy->GetSceneObject().GetComponent<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  // The copy uses the shared material itself; placing an item makes no copy of its materials.
  EXPECT_EQ(renderer->SharedMaterial(), w.Red());

  auto* bare = w.Item<CustomizationSceneObject>("Test/No Hat", "CustomizationSceneObject", "");
  EXPECT_EQ(bare->Scale(), (Engine::Vector3{1, 1, 1})) << "default scale";
  EXPECT_EQ(bare->Template(), nullptr);
  EXPECT_EQ(bare->Instantiate(&head->GetNode()), nullptr);
  // The item without a template left nothing behind: the hat is still the head's one child.
  EXPECT_EQ(head->GetNode().ChildCount(), 1);
}

// Each row applies an item twice to a renderer whose slots all hold Green and checks both the
// slots and the reported change. The report tells whether some entry replaced a material along the
// way, not whether the slots differ in the end.
TEST(CustomizationMaterial, ApplyToPutsMaterialsIntoTheSharedSlots) {
  ItemWorld w;
  struct Case {
    const char* Label;
    std::string Entries;
    int Slots;  // the renderer starts with Green in every slot
    bool Changed;
    std::vector<Material*> Expected;
    bool ChangedAgain = false;  // applying a second time: entries that undo each other still count
  };
  Material* g = w.Green();
  Material* r = w.Red();
  Material* b = w.Blue();
  // Indices are clamped to the slots: with two of them, 5 becomes 1 and -3 becomes 0. For two
  // entries on slot 1 the steps are Green, Red, Blue, and on the second run Blue, Red, Blue, which
  // counts as a change again. On a renderer without slots a single entry creates the first one,
  // while several entries find nowhere to go and change nothing.
  const Case cases[] = {
      {"no entries", "", 2, false, {g, g}},
      {"one entry for the first slot", MaterialEntry("Test/Red", 0), 2, true, {r, g}},
      {"one entry with a negative index", MaterialEntry("Test/Red", -3), 2, true, {r, g}},
      {"one entry, same material", MaterialEntry("Test/Green", 0), 2, false, {g, g}},
      {"one entry, missing material", MaterialPathEntry("Test/Nothing", 0), 2, false, {g, g}},
      {"one entry, renderer without slots", MaterialEntry("Test/Red", 0), 0, true, {r}},
      {"one entry for slot 1", MaterialEntry("Test/Red", 1), 2, true, {g, r}},
      {"index 5 of two slots", MaterialEntry("Test/Red", 5), 2, true, {g, r}},
      {"index 5 and -3",
       MaterialEntry("Test/Red", 5) + ", " + MaterialEntry("Test/Blue", -3),
       2,
       true,
       {b, r}},
      {"later entries win",
       MaterialEntry("Test/Red", 1) + ", " + MaterialEntry("Test/Blue", 1),
       3,
       true,
       {g, b, g},
       true},
      {"a later entry puts back what an earlier one replaced",
       MaterialEntry("Test/Red", 0) + ", " + MaterialEntry("Test/Green", 0),
       2,
       true,
       {g, g},
       true},
      {"missing entries are skipped",
       MaterialPathEntry("Test/Nothing", 0) + ", " + MaterialEntry("Test/Green", 1),
       2,
       false,
       {g, g}},
      {"several entries, renderer without slots",
       MaterialEntry("Test/Red", 0) + ", " + MaterialEntry("Test/Blue", 1),
       0,
       false,
       {}},
  };
  int index = 0;
  for (const Case& c : cases) {
    // The running number gives each row a resource of its own within the one world.
    auto* item =
        w.Item<CustomizationMaterial>("Test/Material " + std::to_string(index++), "CustomizationMaterial",
                                      c.Entries.empty() ? "" : R"("m_materials": [)" + c.Entries + "]");
    ASSERT_NE(item, nullptr) << c.Label << "\n" << w.World->LogText();
    Renderer* renderer = w.MakeRenderer(std::vector<Material*>(static_cast<size_t>(c.Slots), g));
    EXPECT_EQ(item->ApplyTo(renderer), c.Changed) << c.Label;
    EXPECT_EQ(renderer->SharedMaterials(), c.Expected) << c.Label;
    // Applying again normally changes nothing. The exceptions are the two rows in which one entry
    // overrides another on the same slot.
    EXPECT_EQ(item->ApplyTo(renderer), c.ChangedAgain) << c.Label << ": applying again";
    EXPECT_EQ(renderer->SharedMaterials(), c.Expected) << c.Label;
    // Shared slots hold the assets themselves; no per-object copy was made.
    for (Material* m : renderer->SharedMaterials())
      EXPECT_FALSE(renderer->IsOwnMaterial(m)) << c.Label;
  }
  EXPECT_EQ(w.World->CountLogs(Engine::LogKind::Error), 0) << w.World->LogText();
}

TEST(Renderer, OwnMaterialsAreCopiesMadeOnFirstRead) {
  ItemWorld w;
  Material* red = w.Red();
  // Both slots hold the same material, so it can be seen whether copies are made per slot or per
  // material.
  Renderer* first = w.MakeRenderer({red, red});
  Renderer* second = w.MakeRenderer({red});

  Material* own = first->GetMaterial();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, red);
  EXPECT_EQ(own->Name(), "Test/Red (Instance)");
  EXPECT_EQ(own->Color, red->Color);
  EXPECT_TRUE(own->HasProperty("_MainTex"));
  EXPECT_EQ(first->GetMaterial(), own) << "the copy is made once";
  EXPECT_EQ(first->SharedMaterial(), own) << "the slot now holds the copy";
  EXPECT_TRUE(first->IsOwnMaterial(own));
  EXPECT_EQ(first->SharedMaterials()[1], red) << "slot 1 has not been read through the own view";

  // Reading all slots copies those still shared, here slot 1, and keeps the copy that slot 0
  // already has.
  const std::vector<Material*> all = first->Materials();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], own);
  EXPECT_NE(all[1], red);
  EXPECT_NE(all[1], own) << "every slot gets a copy of its own";

  own->Color = Engine::Color::Black();
  EXPECT_EQ(red->Color, (Engine::Color{1, 0, 0, 1})) << "the asset is untouched";
  EXPECT_EQ(second->SharedMaterial(), red) << "other renderers keep the asset";

  // A copy of the object shares the slots' materials but makes its own copies on its first own read.
  Engine::SceneObject* clone = Engine::Instantiate(first->GetSceneObject());
  // The clone's slot points at the first renderer's copy without owning it, which is why its own
  // read makes yet another copy.
  auto* cloned = clone->GetComponent<MeshRenderer>();
  EXPECT_EQ(cloned->SharedMaterial(), own);
  EXPECT_FALSE(cloned->IsOwnMaterial(own));
  EXPECT_NE(cloned->GetMaterial(), own);

  // The copies go with their renderer.
  Engine::Ref<Material> ownRef = own;
  Engine::Object::Destroy(&first->GetSceneObject());
  // The step gives the destruction a frame to finish before the result is checked.
  w.World->Step();
  EXPECT_FALSE(ownRef);
  EXPECT_TRUE(Engine::Ref<Material>(red)) << "the asset stays";
}

// Unlike materials, which go into the shared slots, a texture is set on the renderer's own copy of
// the material. Otherwise every object using the asset would change its look.
TEST(CustomizationTexture, ApplyToPutsTexturesIntoTheRenderersOwnCopies) {
  ItemWorld w;
  Texture* freckles = w.Load<Texture>("Test/Freckles");
  Texture* tattoo = w.Load<Texture>("Test/Tattoo");
  auto* single = w.Item<CustomizationTexture>("Test/Freckled", "CustomizationTexture",
                                              R"("m_textures": [)" + TextureEntry("Test/Freckles", 0) + "]");
  ASSERT_NE(single, nullptr) << w.World->LogText();
  EXPECT_EQ(single->Texture(), freckles);
  EXPECT_EQ(single->Textures()[0].MaterialProperty, "_MainTex") << "default property";
  EXPECT_EQ(single->Textures()[0].MaterialFallbackProperty, "_BaseMap") << "default fallback";

  Material* red = w.Red();    // has _MainTex and _BaseMap
  Material* blue = w.Blue();  // has _BaseMap only
  Renderer* patient = w.MakeRenderer({red});
  // Uses the same asset as the patient and would show at once if the texture were written into it.
  Renderer* neighbour = w.MakeRenderer({red});

  EXPECT_TRUE(single->ApplyTo(patient));
  Material* own = patient->SharedMaterial();
  EXPECT_TRUE(patient->IsOwnMaterial(own));
  EXPECT_EQ(own->GetTexture("_MainTex"), freckles);
  // The fallback is used in place of the main property, not in addition to it; Red has both, so
  // _BaseMap stays empty.
  EXPECT_EQ(own->GetTexture("_BaseMap"), nullptr);
  EXPECT_EQ(red->GetTexture("_MainTex"), nullptr) << "the shared asset is untouched";
  EXPECT_EQ(neighbour->SharedMaterial(), red);
  // The second run finds the texture in place, reports no change and must not copy the copy.
  EXPECT_FALSE(single->ApplyTo(patient)) << "already set";
  EXPECT_EQ(patient->SharedMaterial(), own) << "no second copy";

  // Without the property the fallback takes the texture.
  Renderer* gown = w.MakeRenderer({blue});
  EXPECT_TRUE(single->ApplyTo(gown));
  EXPECT_EQ(gown->SharedMaterial()->GetTexture("_BaseMap"), freckles);
  EXPECT_FALSE(gown->SharedMaterial()->HasProperty("_MainTex"));

  // Several entries: indices are clamped to the slots, later entries win, custom properties.
  auto* several = w.Item<CustomizationTexture>(
      "Test/Tattooed", "CustomizationTexture",
      R"("m_textures": [)" + TextureEntry("Test/Freckles", -3) + ", " + TextureEntry("Test/Tattoo", 7) +
          ", " +
          TextureEntry("Test/Freckles", 1,
                       R"(, "MaterialProperty": "_DetailMap", "MaterialFallbackProperty": "_Detail")") +
          "]");
  ASSERT_NE(several, nullptr) << w.World->LogText();
  // With two slots the item's index -3 lands on Red in slot 0, while 7 and 1 both land on Blue in
  // slot 1.
  Renderer* body = w.MakeRenderer({red, blue});
  EXPECT_TRUE(several->ApplyTo(body));
  const std::vector<Material*> slots = body->SharedMaterials();
  EXPECT_TRUE(body->IsOwnMaterial(slots[0]) && body->IsOwnMaterial(slots[1]));
  EXPECT_EQ(slots[0]->GetTexture("_MainTex"), freckles);
  EXPECT_EQ(slots[1]->GetTexture("_BaseMap"), tattoo)
      << "index 7 lands in the last slot, through the fallback";
  EXPECT_EQ(slots[1]->GetTexture("_Detail"), freckles) << "neither property: the fallback is set";
  // No two entries write to the same property: they set _MainTex in slot 0, and _BaseMap and
  // _Detail in slot 1. A second run therefore finds everything in place.
  EXPECT_FALSE(several->ApplyTo(body));

  // Two entries for one property: the later wins; applying again, each entry replaces the texture
  // once more, which counts as a change although the property ends as it was.
  auto* layered = w.Item<CustomizationTexture>(
      "Test/Layered", "CustomizationTexture",
      R"("m_textures": [)" + TextureEntry("Test/Freckles", 0) + ", " + TextureEntry("Test/Tattoo", 0) + "]");
  Renderer* arm = w.MakeRenderer({red});
  EXPECT_TRUE(layered->ApplyTo(arm));
  EXPECT_EQ(arm->SharedMaterial()->GetTexture("_MainTex"), tattoo);
  // The property goes from tattoo to freckles and back to tattoo, and the first of these steps
  // already counts as a change.
  EXPECT_TRUE(layered->ApplyTo(arm));
  EXPECT_EQ(arm->SharedMaterial()->GetTexture("_MainTex"), tattoo);

  // A renderer without slots only has its switch set.
  Renderer* empty = w.MakeRenderer({});
  // A single material entry creates a slot on such a renderer; a single texture entry does not, as
  // there is no material to copy.
  EXPECT_FALSE(single->ApplyTo(empty));
  EXPECT_FALSE(several->ApplyTo(empty));
  EXPECT_TRUE(empty->Enabled());
  EXPECT_EQ(w.World->CountLogs(Engine::LogKind::Error), 0) << w.World->LogText();
}

// An item with an empty texture list means "show nothing" and switches the renderer off. An item
// that has an entry switches it on, even if the entry's texture cannot be found.
TEST(CustomizationTexture, AnItemWithoutTexturesHidesTheRendererAndAnyOtherShowsItAgain) {
  ItemWorld w;
  auto* none = w.Item<CustomizationTexture>("Test/Bald", "CustomizationTexture", "");
  // The list has one entry whose path names nothing, so the item counts as having textures
  // although none can be loaded.
  auto* missing =
      w.Item<CustomizationTexture>("Test/Missing", "CustomizationTexture",
                                   R"("m_textures": [{"Texture": {"resourcesPath": "Test/Nothing"}}])");
  auto* freckled = w.Item<CustomizationTexture>(
      "Test/Freckled", "CustomizationTexture", R"("m_textures": [)" + TextureEntry("Test/Freckles", 0) + "]");
  ASSERT_TRUE(none && missing && freckled) << w.World->LogText();
  EXPECT_EQ(none->Texture(), nullptr);
  Renderer* hair = w.MakeRenderer({w.Red()});

  EXPECT_TRUE(none->ApplyTo(hair));
  EXPECT_FALSE(hair->Enabled());
  EXPECT_TRUE(none->ApplyTo(hair)) << "hiding always reports a change";
  // The return value speaks of textures only: the renderer is switched on again here, and the
  // answer is still false.
  EXPECT_FALSE(missing->ApplyTo(hair)) << "no texture: nothing changed";
  EXPECT_TRUE(hair->Enabled()) << "but the renderer is shown again";
  EXPECT_FALSE(hair->IsOwnMaterial(hair->SharedMaterial())) << "and no copy was made for nothing";
  // Hidden once more, so that the next item has to show the renderer as well as set its texture.
  EXPECT_TRUE(none->ApplyTo(hair));
  EXPECT_TRUE(freckled->ApplyTo(hair));
  EXPECT_TRUE(hair->Enabled());
}
