// The shop's worn items on the patient: skins into the body's own material, gowns into its gown
// slot, hats under the head with the hair bun hidden, at the level's start and at every change the
// shop raises; what cannot be worn is logged and skipped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharacterTestSupport.h"
#include "core/KelTemplate.h"
#include "gameplay/PatientCustomization.h"
#include "platform/render/Texture.h"
#include "platform/scene/Resources.h"
#include "progression/ShopModule.h"
#include "tests/support/ContentFixture.h"

namespace CharacterTests {
namespace {

using KelTemplateNamespace::CustomizationItem;
using KelTemplateNamespace::ShopModule;

// Boots a game, loads a small patient scene and compares the body's materials and the head's
// children with the resources that the equipped items name. Items equipped before the scene loads
// test what the customization puts on at its start; Wear, called afterwards, tests a change passed
// on by the shop. The last test leaves the shop out and hands broken items straight to the
// component.
constexpr int GOWN_SLOT = 2;  // the patient model's body: skin atlas, eyes, gown

// A body of three slots, a head with a bun, and the customization that dresses them.
const std::string PATIENT = R"(
  {"id": 2, "name": "Patient", "components": [{"id": 3, "type": "SkinnedMeshRenderer", "fields": {"m_Materials": [
     {"asset": "Items/Gown/Materials/Gown Blue"}, {"asset": "Items/Gown/Materials/Gown Blue"},
     {"asset": "Items/Gown/Materials/Gown Blue"}]}}],
   "children": [{"name": "Head", "children": [{"name": "Hair_Bun"}]}]},
  {"name": "Customization", "components": [{"type": "PatientCustomization", "fields": {"Targets": [
     {"Category": "Skin", "Renderer": {"ref": 3}},
     {"Category": "Gown", "Renderer": {"ref": 3}},
     {"Category": "Hat", "Parent": {"ref": 2, "path": "Head"},
      "HiddenByPlacedItem": [{"ref": 2, "path": "Head/Hair_Bun"}]}]}}]})";

ShopModule& Shop() {
  return *KelTemplateNamespace::KelTemplate::Shop();
}

// An item of the shop by ID, default items included.
CustomizationItem& Item(const std::string& id) {
  // The categories are listed by hand, so an item of a fourth category would end in the throw
  // below even if the shop had it.
  for (const char* category : {"Skin", "Hat", "Gown"})
    for (const Engine::Ref<CustomizationItem>& item : Shop().GetAllCustomizations(category))
      if (item && item->ID() == id) return *item;
  throw std::logic_error("no shop item " + id);
}

void Wear(const std::string& id) {
  // The refresh follows the equip so that the change it passes on already includes the new item.
  Shop().EquipCustomizationItem(&Item(id), false);
  Shop().RefreshCustomization();
  Engine::World::Current().Step();  // a taken-off hat goes at the end of the frame
}

// The tests compare the returned pointers with what the patient wears, which relies on a second
// load of a name giving the same object.
template <class T>
T* Resource(const std::string& name) {
  return Engine::Resources::Current().Load<T>(name);
}

class Dressing : public CharacterWorld {
 protected:
  void LoadPatient() {
    Load(PATIENT);
    w.Step();  // the customization starts
  }
  Engine::SkinnedMeshRenderer& Body() { return Get<Engine::SkinnedMeshRenderer>("Patient"); }
  // A skin is checked by the texture inside the body's material, a gown by the identity of the
  // whole material in its slot, because a skin swaps textures and a gown swaps the material.
  Engine::Texture* Skin() { return Body().GetMaterial()->GetTexture(Engine::Material::MAIN_TEXTURE); }
  Engine::Texture* BrokenSkin() { return Body().GetMaterial()->GetTexture("_BrokenMap"); }
  Engine::Material* Gown() { return Body().SharedMaterialAt(GOWN_SLOT); }
  Engine::Node& Head() { return *Body().GetSceneObject().GetNode().Find("Head"); }
  // Hiding the bun deactivates it but leaves it under the head, so it is found here in both
  // states.
  Engine::SceneObject& Bun() { return Head().Find("Hair_Bun")->GetSceneObject(); }
  // Names come in child order, with the bun first and a placed hat after it under its resource
  // path. Inactive children are listed too, so a hidden bun still counts; a hat already destroyed
  // does not.
  std::vector<std::string> OnHead() {
    std::vector<std::string> names;
    for (int i = 0; i < Head().ChildCount(); ++i)
      if (!Head().GetChild(i).GetSceneObject().IsDestroyed())
        names.push_back(Head().GetChild(i).GetSceneObject().Name());
    return names;
  }
};

TEST_F(Dressing, TheLevelStartsInTheItemsWornInEveryCategory) {
  // No refresh follows, so the customization has to fetch the worn items itself when it starts.
  for (const char* id : {"skin_tan", "gown_pink", "hat_cap"})
    Shop().EquipCustomizationItem(&Item(id), false);
  LoadPatient();
  EXPECT_EQ(Skin(), Resource<Engine::Texture>("Items/Textures/Skin Tan"));
  EXPECT_EQ(BrokenSkin(), Resource<Engine::Texture>("Items/Textures/Skin Tan Broken"))
      << "for the neck's break";
  EXPECT_EQ(Gown(), Resource<Engine::Material>("Items/Gown/Materials/Gown Pink"));
  EXPECT_EQ(Body().SharedMaterialAt(1)->MainTexture(),
            Resource<Engine::Material>("Items/Gown/Materials/Gown Blue")->MainTexture())
      << "the eyes keep theirs";
  EXPECT_EQ(OnHead(), (std::vector<std::string>{"Hair_Bun", "Items/Hat/Models/Cap"}));
  EXPECT_FALSE(Bun().ActiveSelf()) << "the bun is under the cap";
  // Each of the three categories has a target in the scene, so dressing must not log a single
  // complaint.
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error) + w.CountLogs(Engine::LogKind::Warning), 0) << w.LogText();
}

TEST_F(Dressing, EveryChangeOfTheShopIsWornAndTheDefaultItemsPutThePatientBack) {
  LoadPatient();
  const Engine::Texture* ownSkin = Skin();
  EXPECT_EQ(ownSkin, Resource<Engine::Texture>("Items/Textures/Skin Default"));
  EXPECT_EQ(OnHead(), std::vector<std::string>{"Hair_Bun"}) << "no hat";

  Wear("skin_deep");
  Wear("gown_striped");
  Wear("hat_top_hat");
  EXPECT_EQ(Skin(), Resource<Engine::Texture>("Items/Textures/Skin Deep"));
  EXPECT_EQ(Gown(), Resource<Engine::Material>("Items/Gown/Materials/Gown Striped"));
  EXPECT_EQ(OnHead(), (std::vector<std::string>{"Hair_Bun", "Items/Hat/Models/Top Hat"}));
  // The crown replaces the top hat with no bare head in between. If the bun's state were noted
  // afresh here it would be read as hidden, and the bun would not come back at the end of the
  // test.
  Wear("hat_crown");
  EXPECT_EQ(OnHead(), (std::vector<std::string>{"Hair_Bun", "Items/Hat/Models/Crown"}))
      << "one hat at a time";
  EXPECT_FALSE(Bun().ActiveSelf());

  // The defaults are shop items like the others and go through the same path; hat_none leaves
  // nothing on the head.
  Wear("skin_default");
  Wear("gown_blue");
  Wear("hat_none");
  EXPECT_EQ(Skin(), ownSkin);
  // The default skin's broken texture lies with the patient, unlike Skin Tan, whose partner is
  // Skin Tan Broken beside it.
  EXPECT_EQ(BrokenSkin(), Resource<Engine::Texture>("Patient/Body A Broken"));
  EXPECT_EQ(Gown(), Resource<Engine::Material>("Items/Gown/Materials/Gown Blue"));
  EXPECT_EQ(OnHead(), std::vector<std::string>{"Hair_Bun"});
  EXPECT_TRUE(Bun().ActiveSelf()) << "the bun is back";
}

// Taking a hat off has to restore the state the bun was found in, not simply switch it on.
TEST_F(Dressing, AHiddenBunStaysHiddenWhenTheHatComesOff) {
  LoadPatient();
  Bun().SetActive(false);  // this patient has another hair style
  Wear("hat_beanie");
  Wear("hat_none");
  EXPECT_FALSE(Bun().ActiveSelf());
}

TEST(DressingFailures, WhatCannotBeWornIsLoggedAndSkipped) {
  // Declared before the world so that it outlives it, since locals are destroyed in reverse order.
  // The items are also written before the boot that is given their directory.
  Testing::ContentFixture content;
  // The name serves as both file name and m_ID, and the last argument is spliced in as further
  // JSON members without braces of its own.
  const auto item = [&](const std::string& name, const std::string& type, const std::string& fields) {
    content.WriteResource("Test Items/" + name, R"({"type": ")" + type + R"(", "fields": {"m_ID": ")" + name +
                                                    R"(", )" + fields + "}}");
  };
  item("lost_hat", "CustomizationSceneObject", R"("m_template": {"resourcesPath": "No Such Hat"})");
  item("lost_skin", "CustomizationTexture",
       R"("m_textures": [{"Texture": {"resourcesPath": "No Such Texture"}, "MaterialIndex": 0}])");
  item("lost_gown", "CustomizationMaterial",
       R"("m_materials": [{"Material": {"resourcesPath": "No Such Material"}, "MaterialIndex": 2}])");
  // This template does exist, so the missing target for its category is the one thing that keeps
  // the cap off the head.
  item("glasses", "CustomizationSceneObject", R"("m_template": {"resourcesPath": "Items/Hat/Models/Cap"})");
  Testing::TestWorld w(Testing::Booted({.ContentDirectory = content.Directory()}));
  w.Step();
  Load(PATIENT);
  w.Step();
  auto& dressing = Get<PatientCustomization>("Customization");
  const Engine::Texture* skin = Get<Engine::SkinnedMeshRenderer>("Patient").GetMaterial()->MainTexture();

  struct Case {
    std::string Id, Category, Logged;
  };
  for (const Case& c : std::vector<Case>{{"lost_hat", "Hat", "its template of 'lost_hat'"},
                                         {"lost_skin", "Skin", "a texture of 'lost_skin'"},
                                         {"lost_gown", "Gown", "a material of 'lost_gown'"},
                                         {"glasses", "Glasses", "no target for 'Glasses'"}}) {
    auto* lost = Engine::Resources::Current().Load<CustomizationItem>("Test Items/" + c.Id);
    ASSERT_TRUE(lost) << c.Id;
    // The written files give no category, so it is set here before Apply looks for a target.
    lost->SetCategory(c.Category);
    // The second, empty reference stands for a worn item that is gone; it accounts for the warning
    // checked after the loop.
    dressing.Apply({Engine::Ref<CustomizationItem>(lost), Engine::Ref<CustomizationItem>()});
    w.Step();
    // Either kind of log will do; the expected text names the item or category, so one case's
    // message cannot satisfy another.
    EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, c.Logged) ||
                w.HasLogContaining(Engine::LogKind::Warning, c.Logged))
        << c.Id << ": " << w.LogText();
  }
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Warning, "a worn item is missing"));
  const auto& patient = Get<Engine::SkinnedMeshRenderer>("Patient");
  // The one child is the bun.
  EXPECT_EQ(patient.GetSceneObject().GetNode().Find("Head")->ChildCount(), 1) << "no hat was placed";
  EXPECT_EQ(Get<Engine::SkinnedMeshRenderer>("Patient").GetMaterial()->MainTexture(), skin);
  EXPECT_EQ(Get<Engine::SkinnedMeshRenderer>("Patient").SharedMaterialAt(GOWN_SLOT),
            Engine::Resources::Current().Load<Engine::Material>("Items/Gown/Materials/Gown Blue"));
}

}  // namespace
}  // namespace CharacterTests
